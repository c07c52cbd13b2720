#pragma once
// A shop for product workbooks, on a loopback server: the real 2018 page with its colours, its
// description and a video; a product whose pictures all fail; and a product whose page is not there.
// The workbook tests and the README's picture of a workbook read the same list.
#include <functional>
#include <string>

#include "support/loopback_server.h"

namespace velkado::test {

inline const std::string kSheetShopProduct = "http://item.jd.com/3888216.html";
inline const std::string kSheetShopFailing = "http://item.jd.com/801.html";  // its pictures answer 404
inline const std::string kSheetShopUnread = "http://item.jd.com/901.html";   // no such page

std::string SheetShopPage(const std::string& sku, const std::string& title, int pictures);
ScriptedReply SheetShopHtml(const std::string& bytes);

// Serves the shop on `server`: every picture address gets `pictureReply(target)`.
void ServeSheetShop(LoopbackServer& server, std::function<ScriptedReply(const std::string& target)> pictureReply);

}  // namespace velkado::test
