#pragma once
// Which sets of pictures a product gives besides its own gallery: the options of the settings
// slot, all off for a run that asked for the main pictures only.
#include <cstdint>

#include "core/settings.h"

namespace velkado {

struct AppState;

struct PictureSets {
  bool colourAlbums = true;  // an album per other colour of the product
  bool description = true;   // an album of the description pictures
  bool mainVideo = true;     // the main video, in the product's own album
  bool buyerPictures = false;  // an album of the pictures buyers showed in their comments
};

PictureSets PictureSetsOf(std::uint16_t saveFlags, bool buyerPictures, bool onlyMainPictures);

// The sets for JD's settings slot and this run.
PictureSets WantedPictureSets(const AppState& state);

// How many pages of a paged list this run reads at most: the run's own number, else the settings'.
std::uint16_t MaxPagesOfRun(const AppState& state);

// When this run reads a product page through the browser: the run's own choice, else the settings'.
BrowserReading BrowserReadingOfRun(const AppState& state);

}  // namespace velkado
