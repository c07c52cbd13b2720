#pragma once
// The window's logged-in browser as the run's page source (core/browser_pages.h). The run's
// threads ask; each read is made on the window's thread in one hidden page on the login browser's
// profile, reused read after read, one read at a time. A read under way ends at once when the run
// is stopped or the window goes.
#include <QObject>
#include <QUrl>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/browser_pages.h"
#include "ui/browser_page_reader.h"

class QWebEngineProfile;

namespace velkado::ui {

class WindowBrowserPages : public QObject, public BrowserPages {
  Q_OBJECT

 public:
  // Made on the window's thread. `stopped` says whether the run asked to stop (any thread).
  explicit WindowBrowserPages(std::function<bool()> stopped);
  ~WindowBrowserPages() override;

  // Window thread. From now on reads go to a hidden page of the profile `profile` gives; it is
  // asked before every read (so that it can hand the browser the downloader's newest cookies).
  void Attach(std::function<QWebEngineProfile&()> profile);
  // Window thread: a read under way ends, none is made any more, and the hidden page is gone (it
  // must go before its profile).
  void Detach();

  BrowserPageRead Read(const std::u16string& address) override;

  static constexpr char16_t kStopped[] = u"浏览器读取已停止";
  static constexpr char16_t kNoBrowser[] = u"没有可用的浏览器";
  static constexpr char16_t kBusy[] = u"浏览器正在读取另一个页面";

 private:
  // One read handed from a run's thread to the window's.
  struct Pending {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    BrowserRead result;
    void End(BrowserRead read);
  };

  void Start(const std::shared_ptr<Pending>& pending, const QUrl& address);  // window thread
  BrowserPageReader& Reader();                                                // window thread

  const std::function<bool()> stopped_;
  const std::thread::id owner_;
  std::mutex oneRead_;  // held by the thread whose read is under way
  std::mutex mutex_;    // guards the members below
  bool attached_ = false;
  std::shared_ptr<Pending> current_;
  std::function<QWebEngineProfile&()> profile_;
  std::unique_ptr<BrowserPageReader> reader_;  // window thread only
};

}  // namespace velkado::ui
