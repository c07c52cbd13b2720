#include "analysis/typed_address.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "analysis/product_address.h"
#include "core/window_inputs.h"
#include "net/http_client.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::uint32_t kShortLinkTimeoutMs = 20000;
// A redirect's body is a line or two; a page sent instead is not read to its end.
constexpr std::uint32_t kShortLinkMaxSizeKB = 512;

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// "%2F" and the like back to their ASCII characters: a redirect may carry the product's address
// inside a parameter of another page.
std::u16string DecodeAsciiEscapes(const std::u16string& text) {
  std::u16string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0 && high < 8) {
        decoded.push_back(static_cast<char16_t>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

// The value of the reply's Location header, or empty.
std::u16string LocationOf(const std::u16string& rawHeaders) {
  constexpr std::u16string_view kName = u"location:";
  std::size_t lineStart = 0;
  while (lineStart < rawHeaders.size()) {
    std::size_t lineEnd = rawHeaders.find(u"\r\n", lineStart);
    if (lineEnd == std::u16string::npos) lineEnd = rawHeaders.size();
    const std::u16string_view line = std::u16string_view(rawHeaders).substr(lineStart, lineEnd - lineStart);
    bool named = line.size() >= kName.size();
    for (std::size_t i = 0; named && i < kName.size(); ++i) {
      char16_t c = line[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      named = c == kName[i];
    }
    if (named) {
      std::u16string_view value = line.substr(kName.size());
      while (!value.empty() && (value.front() == u' ' || value.front() == u'\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == u' ' || value.back() == u'\t')) value.remove_suffix(1);
      return std::u16string(value);
    }
    lineStart = lineEnd + 2;
  }
  return {};
}

// The address a short link leads to, or empty when it leads nowhere that can be seen.
std::u16string FollowOnce(const HttpClient& http, const std::u16string& shortLink) {
  HttpRequest request(shortLink, u"", kShortLinkTimeoutMs);
  request.followRedirects = false;
  request.maxSizeKB = kShortLinkMaxSizeKB;
  HttpResponse response;
  http.FetchUrl(request, response, 0);
  if (response.statusCode < 300 || response.statusCode > 399) return {};
  return LocationOf(response.rawHeaders);
}

// The distinct addresses of a text's products and short links, in order, none followed.
std::vector<FoundLink> DistinctLinks(const std::u16string& text) {
  std::vector<FoundLink> links;
  std::unordered_set<std::u16string> seen;
  for (FoundLink& link : AddressesIn(text)) {
    if (seen.insert(ProductKey(link.found.address)).second) links.push_back(std::move(link));
  }
  return links;
}

}  // namespace

std::u16string ProductKey(const std::u16string& address) {
  const std::size_t split = address.find(u"://");
  return split == std::u16string::npos ? address : address.substr(split + 3);
}

std::vector<std::u16string> ProductListOfText(const HttpClient* http, const std::u16string& text,
                                             const std::function<bool()>& waitTurn) {
  std::vector<std::u16string> products;
  std::unordered_set<std::u16string> seen;
  for (const FoundLink& link : DistinctLinks(text)) {
    std::u16string address = link.found.address;
    if (link.shortLink && http != nullptr && (!waitTurn || waitTurn())) {
      if (const std::optional<FoundAddress> led = FirstProductIn(DecodeAsciiEscapes(FollowOnce(*http, address))))
        address = led->address;
    }
    // A short link may lead to a product the list named already.
    if (seen.insert(ProductKey(address)).second) products.push_back(std::move(address));
  }
  return products;
}

std::size_t ProductsNamedIn(const std::u16string& text) { return DistinctLinks(text).size(); }

std::u16string ProductListLine(const std::u16string& text) { return JoinAddresses(DistinctLinks(text), u' '); }

std::u16string AddressTextFromClipboard(const std::u16string& clipboard) {
  std::u16string text = TrimBlanks(clipboard);
  const std::size_t named = ProductsNamedIn(text);
  // A text that names no product (a password, a chat line) is none of the box's business.
  if (named == 0) return {};
  if (text.size() <= kLongestClipboardList && named >= 2) return text;
  return AddressFromClipboard(clipboard);
}

std::u16string ProductAddressOfText(const HttpClient* http, const std::u16string& text) {
  const std::optional<FoundAddress> product = FirstProductIn(text);
  const std::optional<FoundAddress> shortLink = FirstShortLinkIn(text);
  if (http != nullptr && shortLink && (!product || shortLink->at < product->at)) {
    const std::u16string target = FollowOnce(*http, shortLink->address);
    if (const std::optional<FoundAddress> led = FirstProductIn(DecodeAsciiEscapes(target))) return led->address;
  }
  return product ? product->address : text;
}

}  // namespace velkado
