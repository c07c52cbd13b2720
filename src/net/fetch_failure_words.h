#pragma once
// The words for a fetch that failed, shared by the status line of a product page that could not be
// read and the remark of a picture that was not saved, so that the two say a thing the same way.
#include <string>

#include "net/http_response.h"

namespace velkado {

// The start of the words for a reply whose HTTP status is no success: "服务器回答 HTTP 404".
inline constexpr char16_t kServerAnswered[] = u"服务器回答 HTTP ";
// A transfer that broke off for a reason with no words of its own.
inline constexpr char16_t kNetworkError[] = u"网络错误";

// What went wrong on the way to the server, in words a user knows (libcurl's English stays out):
// "找不到服务器 item.jd.com", "item.jd.com 拒绝连接", "代理服务器拒绝连接到 item.jd.com".
// With an empty `host` the server goes unnamed ("找不到服务器", "服务器拒绝连接"), as for a picture,
// whose remark is counted with those of other hosts. Empty for a failure that is not about the way
// to the server (a reply that came, a size limit, a failed save, a stop, a broken transfer).
std::u16string ConnectionFailureWords(FetchFailure failure, const std::u16string& host);

}  // namespace velkado
