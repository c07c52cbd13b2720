// The main window's place from the settings: nothing saved, sizes beyond the screen or under the
// window's minimum, a place on a screen that is gone, and what is saved of negative places.
#include <gtest/gtest.h>

#include "core/window_place.h"

namespace velkado {
namespace {

TEST(WindowPlace, TheSavedPlaceIsFittedToTheScreen) {
  const ScreenRect screen{0, 0, 1920, 1040};
  struct Case {
    const char* name;
    WindowPlace saved;
    ScreenRect want;
  };
  const Case cases[] = {
      {"as saved", {100, 80, 1000, 700}, {100, 80, 1000, 700}},
      {"smaller than the window can be", {100, 80, 300, 200}, {100, 80, 640, 420}},
      {"larger than the screen", {-50, 0, 4000, 3000}, {0, 0, 1920, 1040}},
      {"on a screen right of this one, since unplugged", {2500, 300, 900, 600}, {1020, 300, 900, 600}},
      {"above and left of the screen", {-900, -700, 900, 600}, {0, 0, 900, 600}},
      {"hanging over the bottom", {200, 800, 900, 600}, {200, 440, 900, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ScreenRect> place = RestoredWindowPlace(c.saved, screen, 640, 420);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->x, c.want.x);
    EXPECT_EQ(place->y, c.want.y);
    EXPECT_EQ(place->width, c.want.width);
    EXPECT_EQ(place->height, c.want.height);
  }
}

TEST(WindowPlace, NothingSavedKeepsTheWindowWhereTheDesktopPutsIt) {
  EXPECT_FALSE(RestoredWindowPlace({}, {0, 0, 1920, 1080}, 640, 420));
  EXPECT_FALSE(RestoredWindowPlace({10, 10, 900, 0}, {0, 0, 1920, 1080}, 640, 420));
  // A screen smaller than the window's minimum: the minimum wins, the window starts at the corner.
  const std::optional<ScreenRect> tiny = RestoredWindowPlace({50, 50, 900, 600}, {0, 0, 600, 400}, 640, 420);
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->width, 640);
  EXPECT_EQ(tiny->height, 420);
  EXPECT_EQ(tiny->x, 0);
  EXPECT_EQ(tiny->y, 0);
}

TEST(WindowPlace, NegativePlacesAreRecordedAsTheyAre) {
  const WindowPlace left = RecordedWindowPlace({-1280, -20, 1000, 700});
  EXPECT_EQ(left.x, -1280);
  EXPECT_EQ(left.y, -20);
  EXPECT_EQ(left.width, 1000);
  EXPECT_EQ(left.height, 700);
  const WindowPlace huge = RecordedWindowPlace({40000, 0, 70000, 500});
  EXPECT_EQ(huge.x, 32767);
  EXPECT_EQ(huge.width, 65535);
}

}  // namespace
}  // namespace velkado
