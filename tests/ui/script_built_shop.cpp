#include "ui/script_built_shop.h"

#include "support/file_bytes.h"
#include "support/script_built_pages.h"
#include "ui/gui_harness.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitle = kScriptShopTitle;
constexpr const char* kLogin = kScriptShopLogin;

// The description of the product, as the phone route's document and as the browser's data call.
constexpr char kDescriptionHtml[] =
    R"(<p><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg\"><img data-lazyload=\"//img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg\"></p>)";

struct Product {
  std::string sku;
  std::vector<std::string> gallery;   // "jfs/…" paths
  std::vector<std::string> pictures;  // the shop's picture file each of them is
};

// The phone page of `product`: its gallery, its two colours, its description's id.
std::string PhonePage(const Product& product) {
  std::string images;
  for (const std::string& path : product.gallery) images += (images.empty() ? "\"" : ",\"") + path + "\"";
  return std::string("<html><head><meta charset=\"utf-8\"><title>") + kTitle + "</title></head><body><script>\n"
         "window._itemOnly = ({\"item\":{\"skuId\":\"" + product.sku + "\",\"skuName\":\"" + kTitle +
         "\",\"image\":[" + images +
         "],\"saleProp\":{\"1\":\"颜色\"},\"salePropSeq\":{\"1\":[\"红\",\"蓝\"]},"
         "\"newColorSize\":[{\"skuId\":\"100200300\",\"1\":\"红\"},{\"skuId\":\"100200301\",\"1\":\"蓝\"}]}});\n"
         "window._itemInfo = ({\"product\":{\"skuName\":\"" + kTitle + "\",\"popPid\":\"900\"}});\n</script></body></html>";
}

// The product's data call as the browser's page gets it: the same gallery as sized pictures.
std::string WareBusiness(const Product& product) {
  std::string carousel;
  for (const std::string& path : product.gallery) {
    carousel += std::string(carousel.empty() ? "" : ",") + "{\"imageUrl\":\"//img14.360buyimg.com/n1/s720x720_" + path + ".avif\"}";
  }
  return std::string("{\"code\":\"0\",\"data\":{\"skuHeadVO\":{\"skuTitle\":\"") + kTitle +
         "\"},\"mainImageVO\":{\"carouselArea\":[" + carousel +
         "]},\"colorSizeVO\":{\"colorSizeList\":[{\"title\":\"颜色\",\"buttons\":[{\"text\":\"红\",\"skuId\":100200300},"
         "{\"text\":\"蓝\",\"skuId\":100200301}]}]},\"pageConfigVO\":{\"isOver\":false}}}";
}

// Serves `product`: its desktop page, its phone page as given or walled, its data calls and pictures.
void Serve(LoopbackServer& server, const Product& product, bool phonePage, const BrowserRequest& isBrowser) {
  const std::string shell = ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "jd_home_shell.html");
  const std::string dataCall =
      "http://api.m.jd.com/client.action?functionId=pc_detailpage_wareBusiness&body=" + product.sku;
  const std::string descriptionCall =
      "http://api.m.jd.com/client.action?functionId=pc_item_getWareGraphic&body=" + product.sku;
  const std::string page = ScriptBuiltProductPage({dataCall, descriptionCall});
  server.RouteHandler("http://item.jd.com/" + product.sku + ".html",
                      [shell, page, isBrowser](const ReceivedRequest& request) {
                        return HttpReply(200, "OK", isBrowser(request) ? page : shell, kHtmlHeader);
                      });
  const std::string phone = "http://item.m.jd.com/product/" + product.sku + ".html";
  server.Route(phone, phonePage ? HttpReply(200, "OK", PhonePage(product), kHtmlHeader) : Redirect(302, kLogin));
  server.Route(dataCall, HttpReply(200, "OK", WareBusiness(product), kDataCallHeaders));
  server.Route(
      descriptionCall,
      HttpReply(200, "OK", std::string("{\"code\":0,\"data\":{\"graphicContent\":\"") + kDescriptionHtml + "\"}}",
                kDataCallHeaders));
  for (std::size_t i = 0; i < product.gallery.size(); ++i) {
    server.Route("http://img14.360buyimg.com/sku/" + product.gallery[i], HttpReply(200, "OK", ShopPictureBytes(product.pictures[i])));
  }
}

}  // namespace

void ServeScriptBuiltShop(LoopbackServer& server, bool phonePages, const BrowserRequest& isBrowser) {
  Serve(server, {"100200300", {"jfs/t1/500/1/g1.jpg", "jfs/t1/500/2/g2.png", "jfs/t1/500/3/g3.gif"},
         {"picture1.jpg", "picture2.png", "picture3.gif"}},
        phonePages, isBrowser);
  Serve(server, {"100200301", {"jfs/t1/501/1/b1.jpg"}, {"picture10.jpg"}}, phonePages, isBrowser);
  server.Route("http://d.3.cn/desc/900", HttpReply(200, "OK", std::string("showdesc({\"date\":1,\"content\":\"") + kDescriptionHtml + "\"})"));
  server.Route("http://img30.360buyimg.com/imgzone/jfs/t1/9/d1.jpg", HttpReply(200, "OK", ShopPictureBytes("picture4.jpg")));
  server.Route("http://img30.360buyimg.com/imgzone/jfs/t1/9/d2.jpg", HttpReply(200, "OK", ShopPictureBytes("picture7.jpg")));
}

std::map<std::string, std::string> SavedShopPictures(const fs::path& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name.rfind("主图_", 0) == 0 || name.rfind("详情图_", 0) == 0)) {
      files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
  }
  return files;
}

}  // namespace velkado::test
