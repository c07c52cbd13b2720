#pragma once
// A window for tests: it records every operation with its arguments, in call order and from any
// thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_ops.h"

namespace velkado::test {

struct WindowCall {
  std::string op;                     // the operation's name, "SetStatusLine"
  std::vector<std::u16string> texts;  // its text arguments in order
  std::vector<long long> numbers;     // its number arguments in order

  bool operator==(const WindowCall&) const = default;
};
// Readable failure messages: SetStatusLine("下载完毕").
void PrintTo(const WindowCall& call, std::ostream* out);

class RecordingWindow : public WindowOps {
public:
  // Runs after each call is recorded, on the calling thread, outside the recorder's lock.
  void SetOnCall(std::function<void(const WindowCall&)> onCall);

  std::vector<WindowCall> Calls() const;
  std::vector<std::string> OpNames() const;
  std::vector<WindowCall> CallsOf(std::string_view op) const;
  // The first text argument of every call of `op`, in order.
  std::vector<std::u16string> TextsOf(std::string_view op) const;
  std::size_t CountOf(std::string_view op) const;
  // True once `op` has been called at least `count` times; false when `timeout` passes first.
  bool WaitForCall(std::string_view op, std::size_t count, std::chrono::milliseconds timeout) const;
  // Every progress album `index` was shown, in order. Kept apart from Calls(): the sequences of
  // the other reports read the same with or without them.
  std::vector<AlbumProgress> ProgressOf(std::int32_t index) const;

  void BeginRetrievalUi() override;
  void EndRetrievalUi() override;
  void BeginDownloadUi() override;
  void EndDownloadUi() override;
  void ClearAlbumRows() override;
  void AddAlbumRow(std::int32_t index) override;
  void RefreshGrid() override;
  void SetAlbumNote(std::int32_t index, const std::u16string& text) override;
  void ShowDownloadingAlbum(const std::u16string& folder) override;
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
  // What PassWall does: by default nothing, and it says not to read again.
  void SetPassWall(std::function<bool(const std::u16string& address)> pass);
  void ConfigLoaded() override;
  void SetSiteList(const std::vector<std::u16string>& names) override;
  void ShowUpdateLink() override;
  void SetServiceNotice(const std::u16string& text) override;
  void OpenFolder(const std::u16string& path) override;
  void ShowProductSheet(const std::u16string& path) override;
  void OpenAddress(const std::u16string& url) override;
  void ShowAlbumProgress(std::int32_t index, const AlbumProgress& progress) override;

private:
  void Record(WindowCall call);
  std::size_t CountLocked(std::string_view op) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::vector<WindowCall> calls_;
  std::function<void(const WindowCall&)> onCall_;
  std::function<bool(const std::u16string&)> passWall_;
  std::map<std::int32_t, std::vector<AlbumProgress>> progress_;
};

}  // namespace velkado::test
