#pragma once
// A window for tests: it records every operation with its arguments, in call order and from any
// thread, and answers the questions the logic asks with texts the test has set.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_ops.h"

namespace velkado {
class RunContext;
}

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
  // With a context, the operations that change the run's state do so as the real window does:
  // the Begin/End operations set retrievalState and downloadState, StartDownload runs the
  // context's StartDownload. Without one they are only recorded.
  explicit RecordingWindow(RunContext* context = nullptr);

  void SetAddressText(std::u16string text);
  void SetSaveFolderText(std::u16string text);
  void SetChosenAlbums(std::vector<std::int32_t> albums);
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

  void BeginRetrievalUi() override;
  void EndRetrievalUi() override;
  void BeginDownloadUi() override;
  void EndDownloadUi() override;
  void StartDownload() override;
  void AddAlbumRow(std::int32_t index) override;
  void RefreshGrid() override;
  void SelectAllAlbums() override;
  std::vector<std::int32_t> ChosenAlbums() override;
  std::u16string AddressText() override;
  std::u16string SaveFolderText() override;
  void SetAlbumListCaption(const std::u16string& text) override;
  void SetStatusLine(const std::u16string& text) override;
  void SetProgressLine(const std::u16string& text) override;
  void AddAddressSuggestion(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override;
  void BatchEnded(std::uint32_t seconds, std::uint32_t count) override;
  void ConfigLoaded() override;
  void SetSiteList(const std::vector<std::u16string>& names) override;
  void ShowUpdateLink() override;
  void SetServiceNotice(const std::u16string& text) override;
  void OpenFolder(const std::u16string& path) override;
  void OpenAddress(const std::u16string& url) override;

private:
  void Record(WindowCall call);
  std::size_t CountLocked(std::string_view op) const;

  RunContext* const context_;
  mutable std::mutex mutex_;
  mutable std::condition_variable recorded_;
  std::vector<WindowCall> calls_;
  std::u16string addressText_;
  std::u16string saveFolderText_;
  std::vector<std::int32_t> chosenAlbums_;
  std::function<void(const WindowCall&)> onCall_;
};

}  // namespace velkado::test
