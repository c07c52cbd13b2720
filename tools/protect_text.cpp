// Prints the protected form of each argument (UTF-8 text), made with the program's key, so a
// message, address or marker can be stored in the source as hex digits.
//   protect_text "网址有误"          -> hex digits
//   protect_text --reveal HEX ...    -> the text again
#include <cstdio>
#include <cstring>
#include <string>

#include "text/code_page.h"
#include "text/program_key.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: protect_text TEXT...\n       protect_text --reveal HEX...\n");
    return argc < 2 ? 2 : 0;
  }
  const bool reveal = std::strcmp(argv[1], "--reveal") == 0;
  for (int i = reveal ? 2 : 1; i < argc; ++i) {
    const std::u16string in = velkado::FromUtf8(argv[i]);
    const std::u16string out = reveal ? velkado::RevealProgramText(in) : velkado::ProtectProgramText(in);
    std::printf("%s\n", velkado::ToUtf8(out).c_str());
  }
  return 0;
}
