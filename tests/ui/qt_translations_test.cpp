// Qt's own words in the window's boxes are Chinese once its catalogue is loaded, as the program
// loads it: the box of a message and the question the window asks before it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "ui/desktop.h"
#include "ui/gui_harness.h"
#include "ui/qt_translations.h"

namespace velkado::test {
namespace {

// The texts of the buttons of the next modal box, which is then closed.
QStringList ButtonsOfNextBox(const std::function<void()>& show) {
  QStringList texts;
  OnNextModal([&texts](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      for (QAbstractButton* button : box->buttons()) texts.append(button->text());
    }
    modal->close();
  });
  show();
  texts.sort();
  return texts;
}

TEST(QtTranslations, TheStandardButtonsOfTheDesktopsBoxesAreChinese) {
  const std::unique_ptr<QTranslator> words = ui::QtChineseTranslator();
  ASSERT_NE(words, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
  ui::SystemDesktop desktop;
  // Without the catalogue the box says what Qt says by itself.
  EXPECT_EQ(ButtonsOfNextBox([&] { desktop.Inform(nullptr, QStringLiteral("下载完毕")); }), QStringList{"OK"});

  ASSERT_TRUE(QApplication::installTranslator(words.get()));
  EXPECT_EQ(ButtonsOfNextBox([&] { desktop.Inform(nullptr, QStringLiteral("下载完毕")); }),
            QStringList{QStringLiteral("确定")});
  const QStringList yesNo = ButtonsOfNextBox(
      [&] { desktop.AskYesNo(nullptr, QStringLiteral("Velkado"), QStringLiteral("正在下载（1/3），确定退出？")); });
  ASSERT_EQ(yesNo.size(), 2);
  EXPECT_TRUE(yesNo[0].startsWith(QStringLiteral("否")) || yesNo[1].startsWith(QStringLiteral("否"))) << yesNo.join(u'|').toStdString();
  EXPECT_TRUE(yesNo[0].startsWith(QStringLiteral("是")) || yesNo[1].startsWith(QStringLiteral("是"))) << yesNo.join(u'|').toStdString();
  QApplication::removeTranslator(words.get());
}

}  // namespace
}  // namespace velkado::test
