#include "core/picture_sets.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "core/site_index.h"

namespace velkado {

PictureSets PictureSetsOf(std::uint16_t saveFlags, bool buyerPictures, bool onlyMainPictures) {
  // Overrides the buyer pictures as well, even when the run asked for them.
  if (onlyMainPictures) return {false, false, false, false};
  return {(saveFlags & FLAG_NO_COLOUR_ALBUMS) == 0, (saveFlags & FLAG_NO_DESCRIPTION) == 0,
          (saveFlags & FLAG_NO_MAIN_VIDEO) == 0, buyerPictures};
}

PictureSets WantedPictureSets(const AppState& state) {
  return PictureSetsOf(state.settings.NamingRulesOf(SITE_JD).saveFlags,
                       state.buyerPicturesForRun.load() || state.settings.BuyerPictures(), state.onlyMainPictures.load());
}

std::uint16_t MaxPagesOfRun(const AppState& state) {
  const std::int32_t run = state.maxPagesForRun.load();
  // A run value outside 1 to kMostMaxPages, such as 0, leaves the number to the settings.
  if (run >= 1 && run <= kMostMaxPages) return static_cast<std::uint16_t>(run);
  return state.settings.MaxPages();
}

BrowserReading BrowserReadingOfRun(const AppState& state) {
  const std::int32_t run = state.browserReadingForRun.load();
  if (run >= 0 && run <= static_cast<std::int32_t>(BrowserReading::Never)) return static_cast<BrowserReading>(run);
  return state.settings.Copy().browserReading;
}

}  // namespace velkado
