// Prints the protected form of each argument (UTF-8 text), made with the program's key, or the
// text again; and, at build time, writes the header of the protected texts from their catalogue.
//   protect_text "网址有误"                       -> hex digits
//   protect_text --reveal HEX ...                 -> the text again
//   protect_text --header CATALOGUE HEADER        -> text/protected_texts.h
// Built from the text codecs alone: velkado_core includes the header this tool writes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/code_page.h"
#include "text/program_key.h"
#include "text/text_catalogue.h"

namespace {

std::string HeaderText(const std::vector<velkado::CatalogueEntry>& entries) {
  std::string out =
      "// Written by protect_text from text/protected_texts.txt, where each text's wording is kept.\n"
      "#pragma once\n#include <string_view>\n\nnamespace velkado {\n\n";
  for (const velkado::CatalogueEntry& entry : entries) {
    out += "inline constexpr std::u16string_view " + entry.name + " =\n    u\"" +
           velkado::ToUtf8(velkado::ProtectProgramText(entry.wording)) + "\";\n";
  }
  out +=
      "\n// Every protected text under its name, in the catalogue's order.\n"
      "struct ProtectedTextEntry {\n  std::string_view name;\n  std::u16string_view protectedText;\n};\n"
      "inline constexpr ProtectedTextEntry kProtectedTexts[] = {\n";
  for (const velkado::CatalogueEntry& entry : entries) out += "    {\"" + entry.name + "\", " + entry.name + "},\n";
  out += "};\n\n}  // namespace velkado\n";
  return out;
}

int WriteHeader(const char* catalogueFile, const char* headerFile) {
  std::ifstream in(catalogueFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", catalogueFile);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const velkado::TextCatalogue catalogue = velkado::ReadTextCatalogue(bytes);
  // A faulty entry stops the build: a constant left out or wrongly worded would go unnoticed.
  for (const std::string& error : catalogue.errors) std::fprintf(stderr, "%s: %s\n", catalogueFile, error.c_str());
  if (!catalogue.errors.empty()) return 1;
  std::ofstream out(headerFile, std::ios::binary | std::ios::trunc);
  out << HeaderText(catalogue.entries);
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", headerFile);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
    std::printf("usage: protect_text TEXT...\n       protect_text --reveal HEX...\n"
                "       protect_text --header CATALOGUE HEADER\n");
    return argc < 2 ? 2 : 0;
  }
  if (std::strcmp(argv[1], "--header") == 0) {
    if (argc != 4) {
      std::fprintf(stderr, "usage: protect_text --header CATALOGUE HEADER\n");
      return 2;
    }
    return WriteHeader(argv[2], argv[3]);
  }
  const bool reveal = std::strcmp(argv[1], "--reveal") == 0;
  for (int i = reveal ? 2 : 1; i < argc; ++i) {
    const std::u16string in = velkado::FromUtf8(argv[i]);
    const std::u16string out = reveal ? velkado::RevealProgramText(in) : velkado::ProtectProgramText(in);
    std::printf("%s\n", velkado::ToUtf8(out).c_str());
  }
  return 0;
}
