#include "ui/splash_screen.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include "ui/gui_harness.h"

namespace velkado::test {
namespace {

using ui::SplashScreen;

// A 40 x 30 picture with a key-coloured hole in its top-left 10 x 10 corner.
QPixmap PictureWithHole() {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(QColor(200, 22, 35));
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, 10, 10), SplashScreen::KeyColour());
  painter.fillRect(QRect(20, 20, 1, 1), QColor(212, 120, 121));  // near the key colour is not a hole
  return QPixmap::fromImage(image);
}

TEST(SplashScreen, KeyColouredPixelsAreHolesInItsShape) {
  SplashScreen splash(QStringLiteral("正在启动"), nullptr, nullptr, false);
  splash.SetPicture(PictureWithHole());
  EXPECT_EQ(splash.size(), QSize(40, 30));
  const QRegion shape = splash.mask();
  EXPECT_FALSE(shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(shape.contains(QPoint(9, 9)));
  EXPECT_TRUE(shape.contains(QPoint(10, 9)));
  EXPECT_TRUE(shape.contains(QPoint(20, 20)));
  EXPECT_TRUE(shape.contains(QPoint(39, 29)));
}

TEST(SplashScreen, FadesWhereTheDesktopCanAndShowsAtOnceElsewhere) {
  for (const bool canFade : {false, true}) {
    SCOPED_TRACE(canFade);
    QPointer<SplashScreen> splash = new SplashScreen(QStringLiteral("正在启动"), nullptr, nullptr, canFade);
    splash->SetPicture(PictureWithHole());
    splash->Show();
    EXPECT_TRUE(splash->isVisible());
    if (canFade) {
      EXPECT_LT(splash->windowOpacity(), 0.5);
      ASSERT_TRUE(WaitUntil([&] { return splash->windowOpacity() >= 1.0; }, std::chrono::seconds(3)));
    } else {
      EXPECT_EQ(splash->windowOpacity(), 1.0);
    }
    // Clicks do nothing; only its owner closes it.
    QTest::mouseClick(splash, Qt::LeftButton);
    EXPECT_TRUE(splash->isVisible());
    splash->HideAndDestroy();
    if (canFade) {
      EXPECT_TRUE(splash->isVisible());  // still fading out
    }
    ASSERT_TRUE(WaitUntil([&] { return splash.isNull(); }, std::chrono::seconds(3)));
  }
}

TEST(SplashScreen, EscapeEndsTheProgramWithStatusZero) {
  int ended = -1;
  SplashScreen splash(QStringLiteral("正在启动"), nullptr, [&](int code) { ended = code; }, false);
  splash.SetPicture(PictureWithHole());
  splash.Show();
  QTest::keyClick(&splash, Qt::Key_A);
  EXPECT_EQ(ended, -1);
  QTest::keyClick(&splash, Qt::Key_Escape);
  EXPECT_EQ(ended, 0);
}

}  // namespace
}  // namespace velkado::test
