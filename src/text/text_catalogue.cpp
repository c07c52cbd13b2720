/*
 * Reads the bytes line by line in one pass, handing every line that is neither blank nor a comment
 * to LineProblem. That checks the name, undoes the escapes, converts the wording and tries
 * protecting and revealing it. Names are compared with the entries accepted so far, and one bad
 * line does not stop the reading.
 */
#include "text/text_catalogue.h"

#include <algorithm>
#include <optional>

#include "text/code_page.h"
#include "text/program_key.h"

namespace velkado {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The name becomes a C++ constant: letters, digits and '_', not beginning with a digit.
bool IsConstantName(std::string_view name) {
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// The wording with its escapes replaced; nothing for an unknown escape or a lone last backslash,
// so that a mistyped one is reported instead of shown.
std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Steps onto the escaped character, so that two backslashes and an n give one backslash and an
    // n, not a line break.
    if (++i == text.size()) return std::nullopt;
    if (text[i] != 'n' && text[i] != '\\') return std::nullopt;
    out.push_back(text[i] == 'n' ? '\n' : '\\');
  }
  return out;
}

// What is wrong with one entry line, empty when nothing is.
std::string LineProblem(std::string_view line, const TextCatalogue& catalogue, CatalogueEntry& entry) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "no '=' between a name and its wording";
  const std::string_view name = Trimmed(line.substr(0, equals));
  if (!IsConstantName(name)) return "\"" + std::string(name) + "\" cannot name a constant";
  // A name whose earlier line was rejected is still free.
  const bool taken = std::any_of(catalogue.entries.begin(), catalogue.entries.end(),
                                 [&](const CatalogueEntry& e) { return e.name == name; });
  if (taken) return std::string(name) + " is named twice";
  const std::optional<std::string> wording = Unescaped(Trimmed(line.substr(equals + 1)));
  if (!wording) return std::string(name) + ": an escape other than \\n or \\\\";
  if (wording->empty()) return std::string(name) + " has no wording";
  entry.name = std::string(name);
  entry.wording = FromUtf8(*wording);
  // FromUtf8 turns invalid bytes into U+FFFD, which encodes as EF BF BD, so the bytes no longer
  // match.
  if (ToUtf8(entry.wording) != *wording) return std::string(name) + ": the wording is not UTF-8";
  // ToGbk writes '?' for a character GBK lacks and stops at a zero character, so either comes back
  // changed.
  if (RevealProgramText(ProtectProgramText(entry.wording)) != entry.wording)
    return std::string(name) + ": a character GBK lacks cannot be protected";
  return {};
}

}  // namespace

TextCatalogue ReadTextCatalogue(std::string_view fileText) {
  TextCatalogue catalogue;
  int lineNumber = 0;
  while (!fileText.empty()) {
    // On a last line without a line break find gives npos, and the size is taken instead; the
    // second min keeps end + 1 inside the text.
    const std::size_t end = std::min(fileText.find('\n'), fileText.size());
    std::string_view line = fileText.substr(0, end);
    fileText.remove_prefix(std::min(end + 1, fileText.size()));
    // Counted before the skip below, so the numbers in errors match the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // saved on Windows
    const std::string_view content = Trimmed(line);
    if (content.empty() || content.front() == '#') continue;
    CatalogueEntry entry;
    const std::string problem = LineProblem(content, catalogue, entry);
    if (problem.empty()) {
      catalogue.entries.push_back(std::move(entry));
    } else {
      catalogue.errors.push_back("line " + std::to_string(lineNumber) + ": " + problem);
    }
  }
  return catalogue;
}

}  // namespace velkado
