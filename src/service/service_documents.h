#pragma once
// The service side of the start-up exchange: the documents a configuration service serves so
// that this program reads them. Used by tools/service_documents and the tests' stub service;
// the program itself only reads such documents.
#include <string>
#include <vector>

namespace velkado {

// Each function returns the document as UTF-8 bytes, or false with `error` saying what in the
// input cannot be carried (the output is then untouched).

// Stage 1 with the address list inline: the listed addresses, each of which may hold the
// product-code placeholder.
bool MakeStageOneDocument(const std::vector<std::u16string>& listedAddresses, std::string& document,
                          std::string& error);

// Stage 1 that only names the address of a separate list document, and that list document.
bool MakeStageOnePointer(const std::u16string& listAddress, std::string& document, std::string& error);
bool MakeListDocument(const std::vector<std::u16string>& listedAddresses, std::string& document, std::string& error);

// Stage 2: the seven record fields and the site list (at least two names).
bool MakeStageTwoDocument(const std::vector<std::u16string>& record, const std::vector<std::u16string>& sites,
                          std::string& document, std::string& error);

// A payload as the stage-2 document carries it: protected, then the closing "O".
std::string StageTwoBytes(const std::u16string& payload);

}  // namespace velkado
