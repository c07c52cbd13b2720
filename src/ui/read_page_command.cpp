#include "ui/read_page_command.h"

#include <QUrl>
#include <cstdio>

#include "net/cookie_store.h"
#include "ui/browser_page_reader.h"
#include "ui/login_browser.h"

namespace velkado::ui {

int RunReadPage(const std::string& address, const std::string& cookieFile, const std::string& browserFolder) {
  const QUrl url(QString::fromStdString(address));
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    std::fprintf(stderr, "velkado: --read-page needs an http or https address\n");
    return 1;
  }
  CookieStore cookies(cookieFile);
  LoginBrowser browser(cookies, QString::fromStdString(browserFolder));
  browser.PushStoreCookies();  // the downloader's login holds in the page too
  int status = 1;
  {
    BrowserPageReader reader(browser.Profile());
    const BrowserRead read = reader.ReadAndWait(url);
    if (read.failure.isEmpty()) {
      std::fwrite(read.document.data(), 1, read.document.size(), stdout);
      std::fputc('\n', stdout);
      status = 0;
    } else {
      std::fprintf(stderr, "velkado: %s\n", read.failure.toStdString().c_str());
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace velkado::ui
