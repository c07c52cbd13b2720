#pragma once
// Why a product page could not be read, in the words of the status line.
#include <cstdint>
#include <string>

#include "net/fetch_failure_words.h"
#include "net/http_response.h"

namespace velkado {

// A product page is a few hundred KB; a reply past this is no product page and is not read on.
inline constexpr std::uint32_t kPageMaxSizeKB = 8 * 1024;

// The status text after a refused login (the window offers the login browser).
inline constexpr char16_t kLoginNeededStatus[] = u"读取商品页面失败：京东要求先登录";

// True when a reply came and its HTTP status is 2xx.
bool IsSuccessStatus(const HttpResponse& response);

// What the status line says about a fetch that failed or whose reply is not a 2xx page.
std::u16string PageReadFailureText(const HttpResponse& response);

// The same without saying what was read: why the fetch gave nothing ("服务器回答 HTTP 404 Not Found").
std::u16string FetchFailureText(const HttpResponse& response);

}  // namespace velkado
