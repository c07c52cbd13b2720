#pragma once
// The catalogue of the program's protected texts (text/protected_texts.txt): the plain wording of
// each, under the name of the constant the build protects it into. One entry a line:
//   NAME = wording
// A line whose first non-blank character is '#' is a comment; blank lines are skipped. The wording
// is the rest of the line without the blanks at its ends; "\n" in it stands for a line break and
// "\\" for a backslash.
#include <string>
#include <string_view>
#include <vector>

namespace velkado {

struct CatalogueEntry {
  std::string name;
  std::u16string wording;
};

struct TextCatalogue {
  std::vector<CatalogueEntry> entries;  // in the file's order
  std::vector<std::string> errors;      // "line N: ..."; the entry of such a line is left out
};

// Reads a catalogue's bytes (UTF-8). Besides a malformed line, a name given twice and invalid
// UTF-8, a wording the program's key cannot protect and reveal unchanged (a character GBK lacks)
// is an error: the program would show something else.
TextCatalogue ReadTextCatalogue(std::string_view fileText);

}  // namespace velkado
