#include "analysis/address_list_text.h"

#include <fstream>
#include <iterator>

#include "net/response_text.h"
#include "text/code_page.h"

namespace velkado {

std::u16string AddressListText(const std::string& bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3));
  const bool littleEndian = bytes.starts_with("\xFF\xFE");
  if (littleEndian || bytes.starts_with("\xFE\xFF")) {
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<unsigned char>(bytes[i]);
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      text.push_back(static_cast<char16_t>(littleEndian ? first | (second << 8) : (first << 8) | second));
    }
    return text;
  }
  if (IsUtf8Text(bytes.data(), bytes.size())) return FromUtf8(bytes);
  return FromCodePage(bytes, CP_GBK);
}

std::optional<std::u16string> ReadAddressListFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return AddressListText(bytes);
}

}  // namespace velkado
