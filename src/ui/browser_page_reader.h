#pragma once
// Reads a page in a hidden page of the login browser's profile (its cookies and browser identity
// are the downloader's): a script put in before the page's own keeps the replies of the page's
// data calls, the page is scrolled until its lazy description pictures have come, and what it saw
// comes back as one JSON document for the core's reader (analysis/browser_document.h). One hidden
// page, reused read after read; one read at a time.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace velkado::ui {

struct BrowserRead {
  std::string document;  // the page's document, UTF-8 JSON; empty when the read failed
  QString failure;       // why, when it failed
};

class BrowserPageReader : public QObject {
  Q_OBJECT

 public:
  explicit BrowserPageReader(QWebEngineProfile& profile, QObject* parent = nullptr);
  ~BrowserPageReader() override;

  // Loads `address` and calls `done` once, from the event loop. A read asked for while one runs
  // fails at once.
  void Read(const QUrl& address, std::function<void(BrowserRead)> done);
  // The same, waiting in a local event loop until the read has ended.
  BrowserRead ReadAndWait(const QUrl& address);

  // Ends a read under way at once, with `why`, and stops the page's loading; nothing without one.
  void Cancel(const QString& why);

  // The hidden page, for a caller that shows the person where the read landed.
  QWebEnginePage& Page();

  // How long a read waits for the page at most, and how long it scrolls for lazy pictures.
  static constexpr int kReadLimitMs = 30000;
  static constexpr int kScrollLimitMs = 20000;
  static constexpr int kScrollRoundMs = 500;

 private:
  void OnLoadFinished(bool ok);
  void ScrollRound();
  void Collect();
  void Finish(BrowserRead read);

  QWebEngineProfile& profile_;
  // A view that is laid out and drawn but never put on the screen: a page without one has no
  // viewport to scroll, and its lazy pictures never come. Made on the first read.
  std::unique_ptr<QWebEngineView> view_;
  QWebEnginePage* page_ = nullptr;  // the view's
  std::function<void(BrowserRead)> done_;
  QTimer limit_;   // the whole read
  QTimer rounds_;  // one scroll round
  qint64 scrollStartedMs_ = 0;
  int lastCount_ = -1;
  int sameRounds_ = 0;
  bool loaded_ = false;
  bool collecting_ = false;
};

// The proxy of the http_proxy / https_proxy environment, as the downloader takes it, made the
// application's proxy so that WebEngine's pages go through it too. No proxy when neither is set.
void UseEnvironmentProxy();

}  // namespace velkado::ui
