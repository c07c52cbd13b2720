#include "ui/window_browser_pages.h"

#include <QWebEngineProfile>
#include <chrono>
#include <utility>

namespace velkado::ui {
namespace {

BrowserPageRead Failed(std::u16string reason) { return {false, {}, std::move(reason)}; }

BrowserPageRead Result(BrowserRead read) {
  if (!read.failure.isEmpty()) return Failed(read.failure.toStdU16String());
  return {true, std::move(read.document), {}};
}

// How often a waiting thread looks whether the run was stopped.
constexpr std::chrono::milliseconds kStopLook{100};

}  // namespace

void WindowBrowserPages::Pending::End(BrowserRead read) {
  {
    std::lock_guard lock(mutex);
    if (done) return;
    result = std::move(read);
    done = true;
  }
  ended.notify_all();
}

WindowBrowserPages::WindowBrowserPages(std::function<bool()> stopped)
    : stopped_(std::move(stopped)), owner_(std::this_thread::get_id()) {}

WindowBrowserPages::~WindowBrowserPages() { Detach(); }

void WindowBrowserPages::Attach(std::function<QWebEngineProfile&()> profile) {
  std::lock_guard lock(mutex_);
  profile_ = std::move(profile);
  attached_ = true;
}

void WindowBrowserPages::Detach() {
  std::shared_ptr<Pending> current;
  {
    std::lock_guard lock(mutex_);
    attached_ = false;
    profile_ = nullptr;
    current = std::move(current_);
  }
  if (current) current->End({{}, QString::fromStdU16String(kNoBrowser)});
  reader_.reset();  // a read it still runs ends without calling back
}

BrowserPageReader& WindowBrowserPages::Reader() {
  if (!reader_) {
    std::function<QWebEngineProfile&()> profile;
    {
      std::lock_guard lock(mutex_);
      profile = profile_;
    }
    reader_ = std::make_unique<BrowserPageReader>(profile());
  } else {
    std::lock_guard lock(mutex_);
    if (profile_) profile_();  // the newest cookies
  }
  return *reader_;
}

BrowserPageRead WindowBrowserPages::Read(const std::u16string& address) {
  const QUrl url(QString::fromStdU16String(address));
  if (std::this_thread::get_id() == owner_) {
    // The window's own thread waits in a local event loop, so the window goes on being drawn.
    std::unique_lock one(oneRead_, std::try_to_lock);
    if (!one.owns_lock()) return Failed(kBusy);
    {
      std::lock_guard lock(mutex_);
      if (!attached_) return Failed(kNoBrowser);
    }
    return Result(Reader().ReadAndWait(url));
  }

  std::lock_guard one(oneRead_);
  const auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(mutex_);
    if (!attached_) return Failed(kNoBrowser);
    current_ = pending;
  }
  QMetaObject::invokeMethod(this, [this, pending, url] { Start(pending, url); }, Qt::QueuedConnection);
  bool stopAsked = false;
  std::unique_lock lock(pending->mutex);
  while (!pending->done) {
    pending->ended.wait_for(lock, kStopLook);
    if (!pending->done && !stopAsked && stopped_ && stopped_()) {
      // The window's thread ends the page's read; this thread goes on at once.
      stopAsked = true;
      QMetaObject::invokeMethod(
          this, [this, pending] {
            if (reader_) reader_->Cancel(QString::fromStdU16String(kStopped));
            pending->End({{}, QString::fromStdU16String(kStopped)});
          },
          Qt::QueuedConnection);
      pending->done = true;
      pending->result = {{}, QString::fromStdU16String(kStopped)};
    }
  }
  BrowserRead result = std::move(pending->result);
  lock.unlock();
  {
    std::lock_guard state(mutex_);
    if (current_ == pending) current_.reset();
  }
  return Result(std::move(result));
}

void WindowBrowserPages::Start(const std::shared_ptr<Pending>& pending, const QUrl& address) {
  {
    std::lock_guard lock(mutex_);
    if (current_ != pending || !attached_) return;  // ended meanwhile
  }
  {
    std::lock_guard lock(pending->mutex);
    if (pending->done) return;  // stopped meanwhile
  }
  Reader().Read(address, [pending](BrowserRead read) { pending->End(std::move(read)); });
}

}  // namespace velkado::ui
