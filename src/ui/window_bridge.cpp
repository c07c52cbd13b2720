#include "ui/window_bridge.h"

#include <utility>

#include "core/album_list.h"
#include "core/run_context.h"
#include "service/version_check.h"
#include "ui/album_grid.h"
#include "ui/cover_fetch.h"
#include "ui/main_window.h"

namespace velkado::ui {
namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

}  // namespace

WindowBridge::WindowBridge(RunContext& context, std::u16string thumbnailFolder)
    : context_(context), thumbnailFolder_(std::move(thumbnailFolder)) {}

void WindowBridge::Attach(MainWindow& window) { window_ = &window; }

void WindowBridge::Detach() {
  window_ = nullptr;
  calls_.Close();
}

void WindowBridge::WithWindow(const std::function<void(MainWindow&)>& work) {
  calls_.Run([&] {
    if (window_ != nullptr) work(*window_);
  });
}

void WindowBridge::ShowAlbumOf(std::int32_t index, const std::uint64_t* generation) {
  std::u16string coverUrl, pageUrl;
  std::uint64_t setUp = 0;
  bool shown = false;
  WithWindow([&](MainWindow& window) {
    shown = true;
    setUp = generation ? *generation : window.Grid().Generation();
    if (setUp == window.Grid().Generation()) coverUrl = window.Grid().CoverNeeded(index);
    if (!coverUrl.empty()) pageUrl = AlbumAt(context_.state.albumList, index).pageUrl;
  });
  if (!shown) return;
  // The cover is fetched here, on the logic thread, so the window never waits for the network.
  QImage cover;
  if (!coverUrl.empty() && context_.http != nullptr) {
    const std::u16string file = ThumbnailPath(thumbnailFolder_, index);
    if (FetchCover(*context_.http, coverUrl, pageUrl, file)) cover = MakeThumbnail(Q(file));
  }
  WithWindow([&](MainWindow& window) { window.Grid().AddAlbumRow(index, setUp, cover); });
}

void WindowBridge::ShowAlbum(std::int32_t index, std::uint64_t generation) { ShowAlbumOf(index, &generation); }

void WindowBridge::RefreshAlbumRows(std::uint64_t generation) {
  for (std::int32_t index = 0;
       previewState != PreviewState::StopRequested && index < AlbumCount(context_.state.albumList); ++index) {
    ShowAlbum(index, generation);
  }
  WithWindow([&](MainWindow& window) {
    if (window.Grid().Generation() == generation) window.Grid().RefreshGrid();
    window.Grid().SetFilterText({});
  });
  previewState = PreviewState::Idle;
}

void WindowBridge::BeginRetrievalUi() {
  WithWindow([](MainWindow& window) { window.BeginRetrievalUi(); });
}

void WindowBridge::EndRetrievalUi() {
  WithWindow([](MainWindow& window) { window.EndRetrievalUi(); });
}

void WindowBridge::BeginDownloadUi() {
  WithWindow([](MainWindow& window) { window.BeginDownloadUi(); });
}

void WindowBridge::EndDownloadUi() {
  WithWindow([](MainWindow& window) { window.EndDownloadUi(); });
}

void WindowBridge::ClearAlbumRows() {
  WithWindow([](MainWindow& window) { window.ClearAlbumRows(); });
}

void WindowBridge::AddAlbumRow(std::int32_t index) { ShowAlbumOf(index, nullptr); }

void WindowBridge::ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) {
  WithWindow([&](MainWindow& window) { window.Grid().ShowAlbumProgress(index, progress); });
}

void WindowBridge::ShowDownloadingAlbum(const std::u16string& folder) {
  WithWindow([&](MainWindow& window) { window.ShowDownloadingAlbum(Q(folder)); });
}

void WindowBridge::SetAlbumNote(std::int32_t index, const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.Grid().SetAlbumNote(index, text); });
}

void WindowBridge::RefreshGrid() {
  WithWindow([](MainWindow& window) { window.Grid().RefreshGrid(); });
}

void WindowBridge::ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal) {
  WithWindow([&](MainWindow& window) { window.ShowJobProgress(albumsDone, albumsTotal); });
}

void WindowBridge::SelectAllAlbums() {
  WithWindow([](MainWindow& window) { window.SelectAllAlbums(); });
}

void WindowBridge::SetAlbumListCaption(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.SetAlbumListCaption(Q(text)); });
}

void WindowBridge::SetStatusLine(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.SetStatusLine(Q(text)); });
}

void WindowBridge::ShowReadFailure(const std::u16string& reason) {
  // The window has no error stream: the reason is its status line.
  SetStatusLine(reason);
}

void WindowBridge::SetProgressLine(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.SetProgressLine(Q(text)); });
}

void WindowBridge::AddAddressSuggestion(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.AddAddressSuggestion(Q(text)); });
}

void WindowBridge::ShowMessage(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.ShowMessage(Q(text)); });
}

void WindowBridge::OfferLogin(const std::u16string& address) {
  WithWindow([&](MainWindow& window) { window.OfferLogin(Q(address)); });
}

void WindowBridge::ShowWallWait(int secondsLeft) {
  const QString text = QStringLiteral("京东限制访问，%1秒后继续").arg(secondsLeft);
  WithWindow([&](MainWindow& window) { window.SetStatusLine(text); });
}

bool WindowBridge::PassWall(const std::u16string& address) {
  bool readAgain = false;
  WithWindow([&](MainWindow& window) { readAgain = window.PassWall(Q(address)); });
  return readAgain;
}

void WindowBridge::ConfigLoaded() {
  calls_.Post([this] {
    if (window_ != nullptr) window_->ConfigLoaded();
  });
}

void WindowBridge::SetSiteList(const std::vector<std::u16string>& names) {
  WithWindow([&](MainWindow& window) { window.SetSiteList(names); });
}

void WindowBridge::ShowUpdateLink() {
  WithWindow([](MainWindow& window) { window.ShowUpdateLink(); });
}

void WindowBridge::SetServiceNotice(const std::u16string& text) {
  WithWindow([&](MainWindow& window) { window.SetServiceNotice(Q(text)); });
}

void WindowBridge::ShowProductSheet(const std::u16string& path) {
  WithWindow([&](MainWindow& window) { window.ShowProductSheet(Q(path)); });
}

void WindowBridge::OpenFolder(const std::u16string& path) {
  WithWindow([&](MainWindow& window) { window.OpenFolder(Q(path)); });
}

void WindowBridge::OpenAddress(const std::u16string& url) {
  if (!IsWebAddress(url)) return;  // only web pages are handed to the desktop
  WithWindow([&](MainWindow& window) { window.OpenAddress(Q(url)); });
}

}  // namespace velkado::ui
