/*
 * Turns window operations into stored WindowCall values that a test can query, wait for or react
 * to. The operations go through Record, which appends the call, wakes waiting threads and then
 * runs the hook; ShowAlbumProgress is the exception and fills a map of its own. One mutex guards
 * the calls, the progress and both replaceable callbacks. The query methods return copies, so a
 * test can keep reading a result while other threads record more.
 */
#include "recording_window.h"

#include <utility>

#include "text/code_page.h"

namespace velkado::test {

// Texts come before numbers, whatever the order of the operation's parameters: SetAlbumNote(2,
// u"x") prints as SetAlbumNote("x", 2).
void PrintTo(const WindowCall& call, std::ostream* out) {
  *out << call.op << '(';
  // Both loops share the separator, so a comma also falls between the last text and the first
  // number, and none follows the opening parenthesis.
  const char* separator = "";
  for (const std::u16string& text : call.texts) {
    *out << separator << '"' << ToUtf8(text) << '"';
    separator = ", ";
  }
  for (long long number : call.numbers) {
    *out << separator << number;
    separator = ", ";
  }
  *out << ')';
}

// A Record that has already copied the previous hook may still run it after this returns.
void RecordingWindow::SetOnCall(std::function<void(const WindowCall&)> onCall) {
  std::lock_guard lock(mutex_);
  onCall_ = std::move(onCall);
}

std::vector<WindowCall> RecordingWindow::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> RecordingWindow::OpNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const WindowCall& call : calls_) names.push_back(call.op);
  return names;
}

std::vector<WindowCall> RecordingWindow::CallsOf(std::string_view op) const {
  std::lock_guard lock(mutex_);
  std::vector<WindowCall> found;
  for (const WindowCall& call : calls_) {
    if (call.op == op) found.push_back(call);
  }
  return found;
}

// Takes no lock itself, because CallsOf locks the mutex and one thread must not lock it twice. A
// call without texts gives an empty string, so positions match those of CallsOf.
std::vector<std::u16string> RecordingWindow::TextsOf(std::string_view op) const {
  std::vector<std::u16string> texts;
  for (const WindowCall& call : CallsOf(op)) texts.push_back(call.texts.empty() ? std::u16string() : call.texts[0]);
  return texts;
}

std::size_t RecordingWindow::CountOf(std::string_view op) const {
  std::lock_guard lock(mutex_);
  return CountLocked(op);
}

// The caller must hold mutex_.
std::size_t RecordingWindow::CountLocked(std::string_view op) const {
  std::size_t count = 0;
  for (const WindowCall& call : calls_) count += call.op == op ? 1 : 0;
  return count;
}

// Calls recorded before the wait count too, and a count of 0 succeeds at once. The lock is held
// whenever the condition is checked, hence CountLocked and not CountOf.
bool RecordingWindow::WaitForCall(std::string_view op, std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return recorded_.wait_for(lock, timeout, [&] { return CountLocked(op) >= count; });
}

void RecordingWindow::Record(WindowCall call) {
  std::function<void(const WindowCall&)> onCall;
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    // The hook is copied here and run after the lock is released, so it can query this recorder or
    // replace itself without a deadlock.
    onCall = onCall_;
  }
  recorded_.notify_all();
  if (onCall) onCall(call);
}

void RecordingWindow::BeginRetrievalUi() { Record({"BeginRetrievalUi", {}, {}}); }

void RecordingWindow::EndRetrievalUi() { Record({"EndRetrievalUi", {}, {}}); }

void RecordingWindow::BeginDownloadUi() { Record({"BeginDownloadUi", {}, {}}); }

void RecordingWindow::EndDownloadUi() { Record({"EndDownloadUi", {}, {}}); }

void RecordingWindow::ClearAlbumRows() { Record({"ClearAlbumRows", {}, {}}); }

void RecordingWindow::AddAlbumRow(std::int32_t index) { Record({"AddAlbumRow", {}, {index}}); }

void RecordingWindow::RefreshGrid() { Record({"RefreshGrid", {}, {}}); }

void RecordingWindow::ShowDownloadingAlbum(const std::u16string& folder) {
  Record({"ShowDownloadingAlbum", {folder}, {}});
}

void RecordingWindow::SetAlbumNote(std::int32_t index, const std::u16string& text) {
  Record({"SetAlbumNote", {text}, {index}});
}

void RecordingWindow::ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal) {
  Record({"ShowJobProgress", {}, {albumsDone, albumsTotal}});
}

void RecordingWindow::SelectAllAlbums() { Record({"SelectAllAlbums", {}, {}}); }

void RecordingWindow::SetAlbumListCaption(const std::u16string& text) {
  Record({"SetAlbumListCaption", {text}, {}});
}

void RecordingWindow::SetStatusLine(const std::u16string& text) { Record({"SetStatusLine", {text}, {}}); }

void RecordingWindow::ShowReadFailure(const std::u16string& reason) { Record({"ShowReadFailure", {reason}, {}}); }

void RecordingWindow::SetProgressLine(const std::u16string& text) { Record({"SetProgressLine", {text}, {}}); }

void RecordingWindow::AddAddressSuggestion(const std::u16string& text) {
  Record({"AddAddressSuggestion", {text}, {}});
}

void RecordingWindow::ShowMessage(const std::u16string& text) { Record({"ShowMessage", {text}, {}}); }

void RecordingWindow::OfferLogin(const std::u16string& address) { Record({"OfferLogin", {address}, {}}); }

void RecordingWindow::ShowWallWait(int secondsLeft) { Record({"ShowWallWait", {}, {secondsLeft}}); }

// The call is recorded before the callback runs, so another thread can see it while the callback
// is still busy. The callback is copied out and run unlocked, like the hook in Record.
bool RecordingWindow::PassWall(const std::u16string& address) {
  Record({"PassWall", {address}, {}});
  std::function<bool(const std::u16string&)> pass;
  {
    std::lock_guard lock(mutex_);
    pass = passWall_;
  }
  return pass ? pass(address) : false;
}

void RecordingWindow::SetPassWall(std::function<bool(const std::u16string& address)> pass) {
  std::lock_guard lock(mutex_);
  passWall_ = std::move(pass);
}

void RecordingWindow::ConfigLoaded() { Record({"ConfigLoaded", {}, {}}); }

// Each name becomes a text of one call, so TextsOf gives just the first name; use CallsOf for the
// whole list.
void RecordingWindow::SetSiteList(const std::vector<std::u16string>& names) { Record({"SetSiteList", names, {}}); }

void RecordingWindow::ShowUpdateLink() { Record({"ShowUpdateLink", {}, {}}); }

void RecordingWindow::SetServiceNotice(const std::u16string& text) { Record({"SetServiceNotice", {text}, {}}); }

void RecordingWindow::OpenFolder(const std::u16string& path) { Record({"OpenFolder", {path}, {}}); }
void RecordingWindow::ShowProductSheet(const std::u16string& path) { Record({"ShowProductSheet", {path}, {}}); }

void RecordingWindow::OpenAddress(const std::u16string& url) { Record({"OpenAddress", {url}, {}}); }

// Bypasses Record, so neither the hook nor WaitForCall notices progress.
void RecordingWindow::ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) {
  std::lock_guard lock(mutex_);
  progress_[index].push_back(progress);
}

std::vector<AlbumProgress> RecordingWindow::ProgressOf(std::int32_t index) const {
  std::lock_guard lock(mutex_);
  const auto found = progress_.find(index);
  return found == progress_.end() ? std::vector<AlbumProgress>{} : found->second;
}

}  // namespace velkado::test
