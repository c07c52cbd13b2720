#pragma once
// The window operations as the logic threads reach them. Every operation that touches the window
// runs on the window's thread while the caller waits (ConfigLoaded does not wait); a call from
// the window's own thread runs at once. The bridge outlives the window: once the window is gone
// (Detach) every operation does nothing and those that answer give empty answers.
#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/window_ops.h"
#include "ui/window_link.h"
#include "ui/window_thread_calls.h"

namespace velkado {
class HttpClient;
class RunContext;
}  // namespace velkado

namespace velkado::ui {

class MainWindow;

class WindowBridge : public WindowOps, public WindowLink {
 public:
  // `thumbnailFolder` ends with "/"; covers are fetched with `http` on the calling thread.
  WindowBridge(RunContext& context, std::u16string thumbnailFolder);

  // Window thread: the window that the operations act on, and its end.
  void Attach(MainWindow& window);
  void Detach() override;

  // Runs `work` on the window's thread with the window, waiting; nothing once it is gone.
  void WithWindow(const std::function<void(MainWindow&)>& work);

  // The preview rebuild: shows album `index` when the grid's set-up is still `generation`.
  void ShowAlbum(std::int32_t index, std::uint64_t generation);
  void RefreshAlbumRows(std::uint64_t generation) override;

  void BeginRetrievalUi() override;
  void EndRetrievalUi() override;
  void BeginDownloadUi() override;
  void EndDownloadUi() override;
  void ClearAlbumRows() override;
  void AddAlbumRow(std::int32_t index) override;
  void RefreshGrid() override;
  void SetAlbumNote(std::int32_t index, const std::u16string& text) override;
  void ShowDownloadingAlbum(const std::u16string& folder) override;
  void ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) override;
  void ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal) override;
  void SelectAllAlbums() override;
  void SetAlbumListCaption(const std::u16string& text) override;
  void SetStatusLine(const std::u16string& text) override;
  void ShowReadFailure(const std::u16string& reason) override;
  void SetProgressLine(const std::u16string& text) override;
  void AddAddressSuggestion(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override;
  void OfferLogin(const std::u16string& address) override;
  void ShowWallWait(int secondsLeft) override;
  bool PassWall(const std::u16string& address) override;
  void ConfigLoaded() override;
  void SetSiteList(const std::vector<std::u16string>& names) override;
  void ShowUpdateLink() override;
  void SetServiceNotice(const std::u16string& text) override;
  void OpenFolder(const std::u16string& path) override;
  void ShowProductSheet(const std::u16string& path) override;
  void OpenAddress(const std::u16string& url) override;

 private:
  // Shows album `index`, fetching its cover on this thread when the preview needs one.
  void ShowAlbumOf(std::int32_t index, const std::uint64_t* generation);

  RunContext& context_;
  const std::u16string thumbnailFolder_;
  WindowThreadCalls calls_;
  MainWindow* window_ = nullptr;  // read and written on the window's thread only
};

}  // namespace velkado::ui
