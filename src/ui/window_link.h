#pragma once
// What the window asks of the bridge that carries the logic threads' reports to it: to rebuild the
// grid's rows on a thread of their own, and to forget the window when it goes. The window knows
// the bridge only by this, so that the two do not include each other.
#include <atomic>
#include <cstdint>

namespace velkado::ui {

enum class PreviewState : std::uint8_t { Idle, Running, StopRequested };

class WindowLink {
 public:
  virtual ~WindowLink() = default;

  // Window thread: the window is gone; every report from now on does nothing.
  virtual void Detach() = 0;
  // The preview rebuild thread's body: every album again into the grid set up as `generation`,
  // until a stop is asked for; then the rows are fitted, the filter is emptied and the rebuild is over.
  virtual void RefreshAlbumRows(std::uint64_t generation) = 0;

  // Idle, a rebuild runs, or it is asked to stop; polled by the rebuild between albums.
  std::atomic<PreviewState> previewState{PreviewState::Idle};
};

}  // namespace velkado::ui
