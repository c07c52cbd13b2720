#include "service/service_config.h"

#include <cstdlib>

#include "platform/file_read.h"
#include "service/version_check.h"
#include "text/code_page.h"

namespace velkado {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

void Keep(std::string_view word, std::vector<std::u16string>& addresses) {
  if (addresses.size() >= kMaxServiceAddresses) return;
  std::u16string address = FromUtf8(std::string(word));
  // A mistyped line must not become a request to somewhere else (a file, a bare host).
  if (IsWebAddress(address)) addresses.push_back(std::move(address));
}

}  // namespace

std::vector<std::u16string> ServiceAddressesInFile(std::string_view text) {
  std::vector<std::u16string> addresses;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.front() != '#') Keep(line, addresses);
  }
  return addresses;
}

std::vector<std::u16string> ServiceAddressesInVariable(std::string_view text) {
  std::vector<std::u16string> addresses;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    if (end > at) Keep(text.substr(at, end - at), addresses);
    at = end;
  }
  return addresses;
}

std::vector<std::u16string> ConfiguredServiceAddresses(const std::u16string& programFolder) {
  if (const char* variable = std::getenv(kServiceVariable)) return ServiceAddressesInVariable(variable);
  if (programFolder.empty()) return {};
  std::string text;
  // A missing or unreadable file is the usual case: no service. Three addresses fit in far less.
  if (!ReadFileHead(ToUtf8(programFolder) + kServiceFileName, 64 * 1024, text)) return {};
  return ServiceAddressesInFile(text);
}

}  // namespace velkado
