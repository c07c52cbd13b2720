#pragma once
// The login browser's side of the run: one named, persistent WebEngine profile whose cookies and
// the run's cookie store stay the same. Every cookie the browser gets (from a reply or a script,
// HttpOnly and session ones too) goes into the store at once, so a download running at that moment
// sends it with its next request; a cookie the browser drops (a logout) leaves the store. Cookies
// that replies to our own client set are handed to the browser when a login page opens.
#include <QObject>
#include <QString>

class QNetworkCookie;
class QWebEngineProfile;

namespace velkado {
class CookieStore;
}

namespace velkado::ui {

class LoginBrowser : public QObject {
  Q_OBJECT

 public:
  // `storageFolder`: where the profile keeps its data (its cookies, cache and local storage).
  LoginBrowser(CookieStore& cookies, QString storageFolder, QObject* parent = nullptr);
  ~LoginBrowser() override;

  // The profile, made on first use: WebEngine's helper processes start only then.
  QWebEngineProfile& Profile();
  // Gives the browser every cookie the store holds.
  void PushStoreCookies();

  // The environment WebEngine needs before the application object exists: run by root (as in a
  // container) its sandbox cannot start, so it is turned off there and only there.
  static void PrepareEnvironment();

 private:
  void OnCookieAdded(const QNetworkCookie& cookie);
  void OnCookieRemoved(const QNetworkCookie& cookie);

  CookieStore& cookies_;
  QString storageFolder_;
  QWebEngineProfile* profile_ = nullptr;  // a child of this object
};

}  // namespace velkado::ui
