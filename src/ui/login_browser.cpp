#include "ui/login_browser.h"

#include <unistd.h>

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <optional>

#include "net/browser_identity.h"
#include "net/cookie_line.h"
#include "net/cookie_store.h"

namespace velkado::ui {
namespace {

CookieFields FieldsOf(const QNetworkCookie& cookie) {
  CookieFields fields;
  fields.domain = cookie.domain().toStdString();
  fields.path = cookie.path().isEmpty() ? "/" : cookie.path().toStdString();
  fields.secure = cookie.isSecure();
  fields.httpOnly = cookie.isHttpOnly();
  // A cookie that expires within the first second of 1970 would read as a session cookie.
  fields.expires = cookie.isSessionCookie() ? 0 : std::max<qint64>(1, cookie.expirationDate().toSecsSinceEpoch());
  fields.name = cookie.name().toStdString();
  fields.value = cookie.value().toStdString();
  return fields;
}

}  // namespace

LoginBrowser::LoginBrowser(CookieStore& cookies, QString storageFolder, QObject* parent)
    : QObject(parent), cookies_(cookies), storageFolder_(std::move(storageFolder)) {}

LoginBrowser::~LoginBrowser() = default;

void LoginBrowser::PrepareEnvironment() {
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile& LoginBrowser::Profile() {
  if (profile_) return *profile_;
  // A named profile is stored on disk: the browser remembers a login like any browser.
  profile_ = new QWebEngineProfile(QStringLiteral("velkado"), this);
  if (!storageFolder_.isEmpty()) {
    profile_->setPersistentStoragePath(storageFolder_);
    profile_->setCachePath(storageFolder_ + QStringLiteral("/cache"));
  }
  // The same browser as the program's own requests, so a login or a wall passed here holds there.
  profile_->setHttpUserAgent(QString::fromLatin1(kBrowserUserAgent));
  profile_->setHttpAcceptLanguage(QString::fromLatin1(kBrowserAcceptLanguage));
  QWebEngineCookieStore* store = profile_->cookieStore();
  connect(store, &QWebEngineCookieStore::cookieAdded, this, &LoginBrowser::OnCookieAdded);
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, &LoginBrowser::OnCookieRemoved);
  return *profile_;
}

void LoginBrowser::PushStoreCookies() {
  QWebEngineCookieStore* store = Profile().cookieStore();
  for (const CookieFields& fields : cookies_.Cookies()) {
    QNetworkCookie cookie(QByteArray::fromStdString(fields.name), QByteArray::fromStdString(fields.value));
    cookie.setPath(QString::fromStdString(fields.path));
    cookie.setSecure(fields.secure);
    cookie.setHttpOnly(fields.httpOnly);
    if (fields.expires != 0) cookie.setExpirationDate(QDateTime::fromSecsSinceEpoch(fields.expires));
    // The origin says which host the cookie belongs to; a cookie for the subdomains says so by its
    // domain, a host-only cookie by having none.
    QString host = QString::fromStdString(fields.domain);
    if (host.startsWith(QLatin1Char('.'))) {
      cookie.setDomain(host);
      host.remove(0, 1);
    }
    QUrl origin;
    origin.setScheme(fields.secure ? QStringLiteral("https") : QStringLiteral("http"));
    origin.setHost(host);
    origin.setPath(QStringLiteral("/"));
    if (origin.isValid()) store->setCookie(cookie, origin);
  }
}

void LoginBrowser::OnCookieAdded(const QNetworkCookie& cookie) {
  if (const std::optional<std::string> line = NetscapeCookieLine(FieldsOf(cookie))) cookies_.AddCookie(*line);
}

void LoginBrowser::OnCookieRemoved(const QNetworkCookie& cookie) { cookies_.RemoveCookie(FieldsOf(cookie)); }

}  // namespace velkado::ui
