#pragma once
// The window operations on a terminal: status and progress lines to standard output, messages and
// the reason of a failed page read to standard error (nothing waits for input). On a terminal the
// progress line is redrawn in place with a bar.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/window_ops.h"

namespace velkado {

class RunContext;

class TerminalWindow : public WindowOps {
 public:
  TerminalWindow(RunContext& context, std::FILE* out, std::FILE* err, bool live);

  // True once a download job has run to its end.
  bool JobEnded() const;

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
  void PrintLine(std::FILE* stream, const std::u16string& text);
  void DrawProgress();

  RunContext& context_;
  std::FILE* const out_;
  std::FILE* const err_;
  const bool live_;

  mutable std::mutex mutex_;
  std::u16string progress_;  // the progress line drawn in place, empty when none is
  bool jobEnded_ = false;
  int wallWaitShown_ = 0;  // the seconds left when the wait was last said; a longer one is a new wall
};

// The progress text with a bar in front when it is a "已下载%d/%d......" count.
std::string ProgressBarLine(const std::u16string& text, int width);

}  // namespace velkado
