#include "core/window_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace velkado {
namespace {

template <class Field>
Field Within(int value) {
  return static_cast<Field>(std::clamp<int>(value, std::numeric_limits<Field>::min(), std::numeric_limits<Field>::max()));
}

}  // namespace

std::optional<ScreenRect> RestoredWindowPlace(const WindowPlace& saved, const ScreenRect& screen, int minWidth,
                                              int minHeight) {
  if (saved.width == 0 || saved.height == 0) return std::nullopt;
  ScreenRect place{saved.x, saved.y, saved.width, saved.height};
  // The screen bounds the size before the minimum does: a window never gets smaller than it can be.
  place.width = std::max(std::min(place.width, screen.width), minWidth);
  place.height = std::max(std::min(place.height, screen.height), minHeight);
  place.x = std::max(std::min(place.x, screen.x + screen.width - place.width), screen.x);
  place.y = std::max(std::min(place.y, screen.y + screen.height - place.height), screen.y);
  return place;
}

WindowPlace RecordedWindowPlace(const ScreenRect& rect) {
  return {Within<std::int16_t>(rect.x), Within<std::int16_t>(rect.y), Within<std::uint16_t>(rect.width),
          Within<std::uint16_t>(rect.height)};
}

}  // namespace velkado
