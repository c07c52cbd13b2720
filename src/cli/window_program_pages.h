#pragma once
// velkado-cli has no browser of its own: it reads a page by running the window program without a
// window ("velkado --read-page ADDRESS"), which loads it in the login browser's profile and prints
// the page's document on standard output.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "core/browser_pages.h"

namespace velkado {

// The window program installed beside the running program ("<its folder>/velkado"); empty when
// there is none to run.
std::string WindowProgramBeside(const std::string& executableFolder);

class WindowProgramPages : public BrowserPages {
 public:
  // The child's own bound is 30 s for the page; this leaves room for its start and its end.
  static constexpr std::chrono::milliseconds kReadLimit{40'000};

  // `stopped` is asked every tenth of a second while a page is read; true ends the read at once.
  WindowProgramPages(std::string program, std::function<bool()> stopped,
                     std::chrono::milliseconds limit = kReadLimit);

  BrowserPageRead Read(const std::u16string& address) override;

 private:
  const std::string program_;
  const std::function<bool()> stopped_;
  const std::chrono::milliseconds limit_;
  std::mutex readMutex_;  // one page at a time, as in the window
};

}  // namespace velkado
