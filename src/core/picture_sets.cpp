#include "core/picture_sets.h"

#include "core/app_state.h"
#include "core/settings.h"
#include "core/site_index.h"

namespace velkado {

PictureSets PictureSetsOf(std::uint16_t saveFlags, bool onlyMainPictures) {
  if (onlyMainPictures) return {false, false, false};
  return {(saveFlags & FLAG_NO_COLOUR_ALBUMS) == 0, (saveFlags & FLAG_NO_DESCRIPTION) == 0,
          (saveFlags & FLAG_NO_MAIN_VIDEO) == 0};
}

PictureSets WantedPictureSets(const AppState& state) {
  return PictureSetsOf(state.settings.NamingRulesOf(SITE_JD).saveFlags, state.onlyMainPictures.load());
}

}  // namespace velkado
