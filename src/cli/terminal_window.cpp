#include "cli/terminal_window.h"

#include "core/album_list.h"
#include "core/run_context.h"
#include "download/job_messages.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char kEraseLine[] = "\r\033[K";
constexpr int kBarWidth = 30;

// Reads the decimal number at `pos`; false when there is none.
bool ReadNumber(const std::u16string& text, std::size_t& pos, long long& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9' && value < 1'000'000'000) {
    value = value * 10 + (text[pos] - u'0');
    ++pos;
  }
  return pos > start;
}

}  // namespace

std::string ProgressBarLine(const std::u16string& text, int width) {
  const std::u16string prefix = kDownloadedBegin;
  long long done = 0, total = 0;
  std::size_t pos = prefix.size();
  const bool counted = text.compare(0, prefix.size(), prefix) == 0 && ReadNumber(text, pos, done) &&
                       pos < text.size() && text[pos++] == u'/' && ReadNumber(text, pos, total) && total > 0;
  if (!counted) return ToUtf8(text);
  const long long filled = (done >= total ? total : done) * width / total;
  std::string bar = "[";
  for (int i = 0; i < width; ++i) bar += i < filled ? '#' : '-';
  return bar + "] " + ToUtf8(text);
}

TerminalWindow::TerminalWindow(RunContext& context, std::FILE* out, std::FILE* err, bool live)
    : context_(context), out_(out), err_(err), live_(live) {}

bool TerminalWindow::JobEnded() const {
  std::lock_guard lock(mutex_);
  return jobEnded_;
}

void TerminalWindow::PrintLine(std::FILE* stream, const std::u16string& text) {
  // Called with the lock held. A line drawn in place is taken off first and drawn again below.
  if (live_ && !progress_.empty()) {
    std::fputs(kEraseLine, out_);
    std::fflush(out_);
  }
  std::fprintf(stream, "%s\n", ToUtf8(text).c_str());
  std::fflush(stream);
  if (live_ && !progress_.empty()) DrawProgress();
}

void TerminalWindow::DrawProgress() {
  std::fprintf(out_, "%s%s", kEraseLine, ProgressBarLine(progress_, kBarWidth).c_str());
  std::fflush(out_);
}

void TerminalWindow::BeginRetrievalUi() {}

void TerminalWindow::EndRetrievalUi() {}

void TerminalWindow::BeginDownloadUi() {}

void TerminalWindow::EndDownloadUi() {
  SetProgressLine(u"");
  SetStatusLine(kJobDone);
  std::lock_guard lock(mutex_);
  jobEnded_ = true;
}

void TerminalWindow::ClearAlbumRows() {}

void TerminalWindow::AddAlbumRow(std::int32_t row) {
  // The albums listed, one line each, as the grid shows them: all of them are downloaded.
  const std::u16string name = AlbumAt(context_.state.albumList, row).name;
  std::lock_guard lock(mutex_);
  PrintLine(out_, u"相册" + NumberText(row + 1) + u"：" + name);
}

void TerminalWindow::RefreshGrid() {}

void TerminalWindow::ShowDownloadingAlbum(const std::u16string&) {}

// The terminal says how each album went in its own lines and the closing tally.
void TerminalWindow::ShowAlbumProgress(std::int32_t, const AlbumProgress&) {}

void TerminalWindow::SetAlbumNote(std::int32_t index, const std::u16string& text) {
  // Under the album's own line as it was listed, so a long list still tells which album it was.
  const std::u16string name = AlbumAt(context_.state.albumList, index).name;
  std::lock_guard lock(mutex_);
  PrintLine(out_, u"相册" + NumberText(index + 1) + u"：" + name + u" … " + text);
}

// The status line already says which album of how many is being fetched.
void TerminalWindow::ShowJobProgress(std::int32_t, std::int32_t) {}

void TerminalWindow::SelectAllAlbums() {}

void TerminalWindow::SetAlbumListCaption(const std::u16string&) {}

void TerminalWindow::SetStatusLine(const std::u16string& text) {
  std::lock_guard lock(mutex_);
  PrintLine(out_, text);
}

void TerminalWindow::ShowReadFailure(const std::u16string& reason) {
  // Why the page could not be read is an error, and goes where errors go.
  std::lock_guard lock(mutex_);
  PrintLine(err_, reason);
}

void TerminalWindow::SetProgressLine(const std::u16string& text) {
  std::lock_guard lock(mutex_);
  if (!live_) {
    if (!text.empty()) PrintLine(out_, text);
    return;
  }
  if (text.empty()) {
    // The last count stays on the screen.
    if (!progress_.empty()) std::fputs("\n", out_);
    std::fflush(out_);
    progress_.clear();
    return;
  }
  progress_ = text;
  DrawProgress();
}

void TerminalWindow::AddAddressSuggestion(const std::u16string&) {}

void TerminalWindow::ShowMessage(const std::u16string& text) {
  std::lock_guard lock(mutex_);
  PrintLine(err_, text);
}

void TerminalWindow::OfferLogin(const std::u16string& address) {
  // No browser here: the window's login and this program share one cookie store.
  std::lock_guard lock(mutex_);
  PrintLine(err_, u"京东要求登录/验证：" + address);
  PrintLine(err_, u"请在 Velkado 窗口中用菜单“登录 → 京东”登录或完成验证，然后重试；velkado-cli 与窗口共用这一登录。");
}

void TerminalWindow::ShowWallWait(int secondsLeft) {
  // Once per wall, not once a second: a log of a long list stays readable.
  std::lock_guard lock(mutex_);
  const bool newWait = secondsLeft > wallWaitShown_;
  wallWaitShown_ = secondsLeft;
  if (newWait) PrintLine(err_, u"京东限制访问，" + NumberText(secondsLeft) + u"秒后继续");
}

bool TerminalWindow::PassWall(const std::u16string& address) {
  // No browser here: the list stops reading, and the run says how to go on.
  std::lock_guard lock(mutex_);
  PrintLine(err_, u"京东要求登录/验证：" + address);
  return false;
}

void TerminalWindow::ConfigLoaded() {}

void TerminalWindow::SetSiteList(const std::vector<std::u16string>&) {}

void TerminalWindow::ShowUpdateLink() {}

void TerminalWindow::SetServiceNotice(const std::u16string&) {}

void TerminalWindow::OpenFolder(const std::u16string& path) {
  // No file browser here: the folder is named instead.
  std::lock_guard lock(mutex_);
  PrintLine(out_, path);
}

void TerminalWindow::OpenAddress(const std::u16string&) {}

void TerminalWindow::ShowProductSheet(const std::u16string& path) {
  std::lock_guard lock(mutex_);
  PrintLine(out_, u"商品表：" + path);
}

}  // namespace velkado
