/*
 * Sets up the replies of a small product shop on a loopback server. Fixed routes answer the
 * product pages, the description, the video lookup and the video itself, while the fallback
 * answers picture addresses through the caller's function and the rest with 404. The addresses
 * inside the served pages and replies must agree with these routes and with the fallback's checks.
 */
#include "support/sheet_shop.h"

#include <filesystem>

#include "support/file_bytes.h"

namespace velkado::test {
namespace {

std::string Mp4Bytes() {
  // The explicit length keeps the zero bytes, which would otherwise end the string. It is also the
  // box size in the first four bytes: 0x20 is 32. The literal is split before "ftyp" because the
  // "f" would be read as part of the hex escape.
  std::string bytes("\x00\x00\x00\x20" "ftypisom\x00\x00\x02\x00" "isomiso2avc1mp41", 32);
  return bytes + std::string(3000, '\x11');
}

}  // namespace

ScriptedReply SheetShopHtml(const std::string& bytes) {
  return HttpReply(200, "OK", bytes, "Content-Type: text/html; charset=utf-8\r\n");
}

// The sku is also a folder of the picture addresses, which is how the fallback recognises product
// 801. The title goes into the markup unescaped.
std::string SheetShopPage(const std::string& sku, const std::string& title, int pictures) {
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body><script>var pageConfig = { product: { skuid: " + sku +
                     " } };</script>\n<div class=\"sku-name\">" + title + "</div>\n<div id=\"spec-list\" class=\"spec-items\"><ul class=\"lh\">\n";
  for (int n = 1; n <= pictures; ++n) page += "<li><img src='//img10.360buyimg.com/n5/jfs/t1/" + sku + "/" + std::to_string(n) + ".jpg'></li>\n";
  return page + "</ul></div></body></html>";
}

void ServeSheetShop(LoopbackServer& server, std::function<ScriptedReply(const std::string& target)> pictureReply) {
  server.SetFallback([pictureReply = std::move(pictureReply)](const ReceivedRequest& request) {
    // Product 801's pictures are refused here and never reach pictureReply. The page of 901 has no
    // route below.
    if (request.target.find("360buyimg.com/") == std::string::npos || request.target.find("/t1/801/") != std::string::npos) {
      return HttpReply(404, "Not Found", "<html>404</html>");
    }
    return pictureReply(request.target);
  });
  // The vid in the encoded body is the 778899 inserted into the product page below; change them
  // together.
  const std::string play =
      "http://api.m.jd.com/ware/image/getPlayUrl?appid=m_core&functionId=image_getPalyUrl&jsonp=videoUrlCB&body="
      "%7B%22externalLoginType%22%3A1%2C%22type%22%3A%221%22%2C%22vid%22%3A%22778899%22%2C%22sceneval%22%3A%222%22%7D"
      "&appCode=ms0ca95114";
  const std::string video = "http://jvod.300hu.com/vod/product/e1/778899.mp4";
  server.Route(play, HttpReply(200, "OK", R"(videoUrlCB({"code":"0","result":{"data":[{"sharpness":"yuanhua","main_url":")" +
                                               video + R"("}]}}))"));
  server.Route(video, HttpReply(200, "OK", Mp4Bytes(), "Content-Type: video/mp4\r\n"));
  std::string page = ReadFile(std::filesystem::path(VELKADO_FIXTURES_DIR) / "jd-pages" / "jd-2018-product.html");
  // Inserts the video id without removing anything. If the fixture lacks "colorSize:", replace
  // throws std::out_of_range and the setup stops.
  page.replace(page.find("colorSize:"), 0, "mainVideoId: '778899', ");
  server.Route(kSheetShopProduct, SheetShopHtml(page));
  server.Route("http://item.jd.com/3458011.html", SheetShopHtml(SheetShopPage("3458011", "灰色", 1)));
  server.Route("http://item.jd.com/5305784.html", SheetShopHtml(SheetShopPage("5305784", "白色", 2)));
  server.Route("http://cd.jd.com/description/channel?skuId=3888216&mainSkuId=3888216&cdn=2",
               HttpReply(200, "OK",
                         R"(showdesc({"date":1,"content":"<div><img data-lazyload=\"//img10.360buyimg.com/imgzone/jfs/t1/d/1.jpg\">)"
                         R"(<img data-lazyload=\"//img10.360buyimg.com/imgzone/jfs/t1/d/2.jpg\"></div>"}))"));
  server.Route(kSheetShopFailing, SheetShopHtml(SheetShopPage("801", "坏图商品", 2)));
}

}  // namespace velkado::test
