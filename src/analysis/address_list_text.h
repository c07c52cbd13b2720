#pragma once
// A file of product addresses as people save them (a spreadsheet column, a chat log): UTF-8 or
// GBK, with or without a byte-order mark.
#include <optional>
#include <string>

namespace velkado {

// The text of a list file's bytes: UTF-8 when they are valid UTF-8 (a UTF-8 byte-order mark is
// dropped), UTF-16 with its byte-order mark, else GBK.
std::u16string AddressListText(const std::string& bytes);

// The text of the list file at `path` (UTF-8 file name); none when it cannot be read.
std::optional<std::u16string> ReadAddressListFile(const std::string& path);

}  // namespace velkado
