#pragma once
// A loopback shop of JD's desktop product pages of 2026, for the tests that read them through the
// browser: the page's HTML holds nothing of the product, its script asks the product's data call
// and draws the gallery, and the description comes by its own call once the page is scrolled. Made
// for the tests after a description of JD's pages (reconstructed, not saved).
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "support/loopback_server.h"

namespace velkado::test {

inline constexpr char kScriptShopTitle[] = "滚动跑鞋 男款 轻量缓震";
inline constexpr char kScriptShopLogin[] = "http://passport.jd.com/new/login.aspx";
// The shop's product with two colours, a gallery of three and a description of two pictures; its
// other colour has a gallery of one.
inline constexpr char kScriptShopProduct[] = "http://item.jd.com/100200300.html";

// Whether a request for a desktop product page comes from the browser, which gets the real page; a
// program gets JD's home-page shell.
using BrowserRequest = std::function<bool(const ReceivedRequest&)>;

// Serves the shop's two products on `server`: the desktop pages as above, the phone pages as
// given (`phonePages`) or walled (sent to the login page), the data calls, the description document
// of the phone route and every picture.
void ServeScriptBuiltShop(LoopbackServer& server, bool phonePages, const BrowserRequest& isBrowser);

// The gallery and description pictures a save folder holds, by their path inside it.
std::map<std::string, std::string> SavedShopPictures(const std::filesystem::path& folder);

}  // namespace velkado::test
