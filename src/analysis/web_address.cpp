#include "analysis/web_address.h"

#include <utility>

#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kHttp[] = u"http://";
constexpr char16_t kHttps[] = u"https://";

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool HasWebScheme(const std::u16string& text) {
  return text.find(kHttp) != std::u16string::npos || text.find(kHttps) != std::u16string::npos;
}

std::u16string WebSchemeOf(const std::u16string& address) {
  if (StartsWith(address, kHttp)) return u"http";
  if (StartsWith(address, kHttps)) return u"https";
  return {};
}

std::u16string WebHostOf(const std::u16string& address) {
  const std::u16string scheme = WebSchemeOf(address);
  if (scheme.empty()) return {};
  const std::size_t begin = scheme.size() + 3;
  std::size_t end = address.find_first_of(u"/?#", begin);
  if (end == std::u16string::npos) end = address.size();
  std::u16string authority = address.substr(begin, end - begin);
  if (const std::size_t at = authority.rfind(u'@'); at != std::u16string::npos) authority.erase(0, at + 1);
  // An IPv6 literal keeps its colons inside the brackets.
  const std::size_t portFrom = authority.starts_with(u'[') ? authority.find(u']') : 0;
  if (const std::size_t colon = authority.find(u':', portFrom == std::u16string::npos ? 0 : portFrom);
      colon != std::u16string::npos)
    authority.erase(colon);
  return FoldAz(std::move(authority));
}

}  // namespace velkado
