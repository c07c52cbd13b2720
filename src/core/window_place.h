#pragma once
// Where the main window opens: where it was and how large when it was last closed, kept on the
// screen it opens on and never smaller than the window can be.
#include <optional>

#include "core/settings.h"

namespace velkado {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The place saved, fitted to `screen` (the screen's room for windows): nothing when none was
// saved; a size under the minimum grows to it, one over the screen shrinks to it, and a window
// that would lie partly off the screen (a screen since unplugged, a smaller one) is moved onto it.
std::optional<ScreenRect> RestoredWindowPlace(const WindowPlace& saved, const ScreenRect& screen, int minWidth,
                                              int minHeight);

// What is saved of a window at `rect`: places left of or above the first screen stay negative,
// sizes are kept within the file's fields.
WindowPlace RecordedWindowPlace(const ScreenRect& rect);

}  // namespace velkado
