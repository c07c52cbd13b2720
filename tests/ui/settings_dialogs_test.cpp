// The two settings dialogs opened from the real window's menu: what they show, what they accept,
// what they write to soft.dat, and that Escape and the close box change nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/run_context.h"
#include "support/file_bytes.h"
#include "ui/file_name_settings_dialog.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"

namespace velkado::test {
namespace {

using namespace ui;

// A site's slot of limits takes 8 bytes: four 16-bit values in the order smallest size, largest
// size, threads, timeout.
constexpr std::size_t kJdDownloadLimitsOffset = SITE_JD * 8;        // in soft.dat
// A naming slot takes 484 bytes. The prefix stands at its start, the name choice at byte 482 and
// the folder choice at byte 483, its last.
constexpr std::size_t kJdNamingRulesOffset = 192 + SITE_JD * 484;  // in soft.dat

// Reads a little-endian value: the bytes 0x70 0x11 give 0x1170, which is 4464. The casts to
// unsigned char keep a byte of 0x80 or more from being sign-extended into the high bits, and at()
// throws when the file is too short instead of reading past its end.
std::uint16_t U16At(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(offset)) |
                                    static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

// GoogleTest makes a new fixture, and so a new harness, for each test. The tests count on that:
// several compare with the untouched defaults, such as 5 threads and an empty prefix.
class SettingsDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { harness.Start(); }

  // Finds a widget inside the dialog by object name and type. A wrong name or type is reported
  // with the name and gives null, so the names here have to follow those set in the dialogs.
  template <class Widget>
  static Widget* In(QWidget* dialog, const char* name) {
    auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Runs the menu command; `act` works in the dialog while it is open and must close it.
  void WithDialog(const char* action, const std::function<void(QDialog*)>& act) {
    // Shows that the dialog did open. Without it a command that opens nothing would pass, as the
    // checks inside `act` would never run.
    bool ran = false;
    // Has to be registered before the trigger below: the dialog is opened, worked on and closed by
    // the time trigger() returns, which is why `ran` can be checked right after it and locals can
    // be captured by reference.
    OnNextModal([&](QWidget* modal) {
      ran = true;
      act(qobject_cast<QDialog*>(modal));
      // A dialog that `act` forgot to close becomes a test failure, and closing it here lets the
      // test go on.
      if (modal->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        modal->close();
      }
    });
    harness.Window()->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    EXPECT_TRUE(ran);
  }
  // Reads the file again at each call, so a copy taken before a dialog can be compared with what
  // is on disk after it.
  std::string SettingsFile() { return ReadFile(harness.ProgramFolder() / "soft.dat"); }

  GuiHarness harness;
};

TEST_F(SettingsDialogsTest, TheDownloadDialogShowsTheSlotInPlainWords) {
  harness.Context().state.settings.Change([](Settings& r) {
    // Four different numbers in the order smallest, largest, threads, timeout, so two fields shown
    // in each other's place would be noticed.
    r.downloadLimits[SITE_JD] = DownloadLimits{64, 2048, 7, 45};
  });
  WithDialog("downloadSettingsAction", [&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(In<QLineEdit>(dialog, "threadCountEdit")->text(), QStringLiteral("7"));
    EXPECT_EQ(In<QLineEdit>(dialog, "timeoutEdit")->text(), QStringLiteral("45"));
    EXPECT_EQ(In<QLineEdit>(dialog, "minSizeEdit")->text(), QStringLiteral("64"));
    EXPECT_EQ(In<QLineEdit>(dialog, "maxSizeEdit")->text(), QStringLiteral("2048"));
    // The gap, the wait and the page count were not set above, so 2, 300 and 5 are the defaults.
    EXPECT_EQ(In<QLineEdit>(dialog, "pageGapEdit")->text(), QStringLiteral("2"));
    EXPECT_EQ(In<QLineEdit>(dialog, "wallWaitEdit")->text(), QStringLiteral("300"));
    EXPECT_EQ(In<QLineEdit>(dialog, "maxPagesEdit")->text(), QStringLiteral("5"));
    QComboBox* reading = In<QComboBox>(dialog, "readingCombo");
    ASSERT_EQ(reading->count(), 3);
    EXPECT_EQ(reading->itemText(0), QStringLiteral("自动"));
    EXPECT_EQ(reading->itemText(1), QStringLiteral("总是经浏览器"));
    EXPECT_EQ(reading->itemText(2), QStringLiteral("不用浏览器"));
    EXPECT_EQ(reading->currentIndex(), 0);  // 自动 by default
    QStringList buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons << button->text();
    // Compares the whole list, so a third button or another order fails as well.
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("确 定"), QStringLiteral("取消")}));
    QStringList labels;
    for (QLabel* label : dialog->findChildren<QLabel*>()) labels << label->text();
    // Each label says its unit, and the size limits what 0 means.
    for (const QString& label : {QStringLiteral("同时下载的图片数（1~15张）："), QStringLiteral("超时时间（秒，至少10）："),
                                 QStringLiteral("图片最小（KB，0为不限）："), QStringLiteral("图片最大（KB，0为不限）："),
                                 QStringLiteral("页面间隔（秒，0~60，0为不等待）："),
                                 QStringLiteral("被限制后等待（秒，1~3600）："),
                                 QStringLiteral("分页列表最多读取（页，1~50）："), QStringLiteral("读取方式：")}) {
      // Only asks that the label is there; further labels in the dialog do no harm.
      EXPECT_TRUE(labels.contains(label)) << label.toStdString();
    }
    dialog->close();  // the close box cancels
  });
}

TEST_F(SettingsDialogsTest, WrongParametersKeepTheDialogOpenAndTheFileAsItWas) {
  // The last three fields default to valid values, so a row names only what it needs up to the
  // field it breaks. The row with "61" leaves the wait at 300 and the pages at 5.
  struct Case {
    const char* message;  // names the field
    const char* threads;
    const char* timeout;
    const char* pageGap = "2";
    const char* wallWait = "300";
    const char* maxPages = "5";
  };
  const char* threads = "线程数必须在1到15之间";
  const char* gap = "页面间隔必须在0到60秒之间";
  const char* wait = "被限制后等待时间必须在1到3600秒之间";
  const char* pages = "最多页数必须在1到50页之间";
  // The numbers lie just outside their ranges: 0 and 16 for 1 to 15, 9 for at least 10, 61 and -1
  // for 0 to 60, 0 and 3601 for 1 to 3600, 0 and 51 for 1 to 50. "五" and "页" are no numbers and
  // get the same message as a number out of range.
  const Case cases[] = {{threads, "0", "30"},
                        {threads, "16", "30"},
                        {"超时时间必须不小于10秒", "5", "9"},
                        {threads, "五", "30"},
                        {gap, "5", "30", "61"},
                        {gap, "5", "30", "-1"},
                        {wait, "5", "30", "2", "0"},
                        {wait, "5", "30", "2", "3601"},
                        {pages, "5", "30", "2", "300", "0"},
                        {pages, "5", "30", "2", "300", "51"},
                        {pages, "5", "30", "2", "300", "页"}};
  const std::string before = SettingsFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.threads) + "/" + c.timeout);
    // Counted anew for each row, because the rows share one harness and its list of messages keeps
    // growing.
    const int messages = static_cast<int>(harness.Desktop().Informed().size());
    WithDialog("downloadSettingsAction", [&](QDialog* dialog) {
      In<QLineEdit>(dialog, "threadCountEdit")->setText(QString::fromUtf8(c.threads));
      In<QLineEdit>(dialog, "timeoutEdit")->setText(QString::fromUtf8(c.timeout));
      // A valid change beside the wrong one. It must not be stored either, which the check for 0
      // below shows.
      In<QLineEdit>(dialog, "minSizeEdit")->setText(QStringLiteral("1"));
      In<QLineEdit>(dialog, "pageGapEdit")->setText(QString::fromUtf8(c.pageGap));
      In<QLineEdit>(dialog, "wallWaitEdit")->setText(QString::fromUtf8(c.wallWait));
      In<QLineEdit>(dialog, "maxPagesEdit")->setText(QString::fromUtf8(c.maxPages));
      In<QPushButton>(dialog, "okButton")->click();
      // The refused "确 定" has to leave the dialog up, so that the input can be corrected.
      EXPECT_TRUE(dialog->isVisible());
      QTest::keyClick(dialog, Qt::Key_Escape);  // gives up: nothing changes
    });
    EXPECT_EQ(harness.Desktop().Informed().size(), messages + 1);
    EXPECT_EQ(harness.Desktop().Informed().back(), QString::fromUtf8(c.message));
    EXPECT_EQ(harness.Context().state.settings.DownloadLimitsOf(SITE_JD).threadCount, 5);
    // This tells more than the thread count above: many rows type "5" threads, which is the
    // default anyway, while the typed smallest size of 1 differs from the stored 0. A dialog that
    // stored its good fields before finding the bad one would fail here.
    EXPECT_EQ(harness.Context().state.settings.DownloadLimitsOf(SITE_JD).minSizeKB, 0);
    EXPECT_EQ(SettingsFile(), before);
  }
}

TEST_F(SettingsDialogsTest, GoodParametersAreStoredAs16BitValuesAndSaved) {
  WithDialog("downloadSettingsAction", [&](QDialog* dialog) {
    // 15 threads, 10 seconds, a gap of 0 and 50 pages are the very edges of their ranges and must
    // be accepted.
    In<QLineEdit>(dialog, "threadCountEdit")->setText(QStringLiteral("15"));
    In<QLineEdit>(dialog, "timeoutEdit")->setText(QStringLiteral("10"));
    // The sizes have no upper limit in the dialog, but the slot keeps 16 bits: 70000 - 65536
    // leaves 4464.
    In<QLineEdit>(dialog, "minSizeEdit")->setText(QStringLiteral("70000"));
    // Blanks around a number are ignored, so this is stored as 300.
    In<QLineEdit>(dialog, "maxSizeEdit")->setText(QStringLiteral(" 300 "));
    In<QLineEdit>(dialog, "pageGapEdit")->setText(QStringLiteral("0"));
    In<QLineEdit>(dialog, "wallWaitEdit")->setText(QStringLiteral("600"));
    In<QLineEdit>(dialog, "maxPagesEdit")->setText(QStringLiteral("50"));
    In<QComboBox>(dialog, "readingCombo")->setCurrentIndex(2);  // 不用浏览器
    // Sent to an edit field and not to the button, to show that Enter confirms from there. Were it
    // ignored, WithDialog would report the dialog as left open.
    QTest::keyClick(In<QLineEdit>(dialog, "maxSizeEdit"), Qt::Key_Return);  // Enter is "确 定"
  });
  const std::string saved = SettingsFile();
  EXPECT_EQ(U16At(saved, kJdDownloadLimitsOffset), 4464);  // 70000 modulo 65536
  EXPECT_EQ(U16At(saved, kJdDownloadLimitsOffset + 2), 300);
  EXPECT_EQ(U16At(saved, kJdDownloadLimitsOffset + 4), 15);
  EXPECT_EQ(U16At(saved, kJdDownloadLimitsOffset + 6), 10);
  EXPECT_EQ(harness.Context().state.settings.DownloadLimitsOf(SITE_JD).threadCount, 15);
  // The pace, in the room after the old layout: a gap of 0 (no pace) and ten minutes' wait.
  EXPECT_EQ(U16At(saved, 19810), 0);
  // The gap, the wait and the page count follow each other as 16-bit values at 19810, 19812 and
  // 19814. They stand outside the site slots.
  EXPECT_EQ(U16At(saved, 19812), 600);
  EXPECT_EQ(U16At(saved, 19814), 50);  // 最多页数
  EXPECT_EQ(harness.Context().state.settings.MaxPages(), 50);
  // The stored number equals the index chosen in the combo box, so the order of its entries is
  // part of the file format.
  EXPECT_EQ(U16At(saved, 19828), 2);  // 读取方式: 不用浏览器
  EXPECT_EQ(harness.Context().state.settings.Copy().browserReading, BrowserReading::Never);
  // The dialog opens again on what was chosen.
  WithDialog("downloadSettingsAction", [&](QDialog* dialog) {
    EXPECT_EQ(In<QComboBox>(dialog, "readingCombo")->currentText(), QStringLiteral("不用浏览器"));
    dialog->close();
  });
  // Neither the size above 65535 nor the blanks brought up a message.
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

TEST_F(SettingsDialogsTest, TheFileNameDialogShowsTheSlotAndCutsLongTexts) {
  harness.Context().state.settings.Change([](Settings& r) {
    SetFixedText(r.namingRules[SITE_JD].nameSuffix, u"_?9");
    // The choices are stored as numbers: 1 is "序号" for the name and "无" for the folder. The dialog
    // has to turn them into checked buttons and back.
    r.namingRules[SITE_JD].nameBase = 1;
    r.namingRules[SITE_JD].folderMode = 1;
  });
  WithDialog("fileNameSettingsAction", [&](QDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置"));
    EXPECT_EQ(In<QLineEdit>(dialog, "nameSuffixEdit")->text(), QStringLiteral("_?9"));
    EXPECT_TRUE(In<QRadioButton>(dialog, "nameByNumberButton")->isChecked());  // "序号"
    EXPECT_EQ(In<QRadioButton>(dialog, "nameByNumberButton")->text(), QStringLiteral("序号"));
    EXPECT_TRUE(In<QRadioButton>(dialog, "noAlbumFolderButton")->isChecked());  // "无"
    // Two characters more than the 38 that are kept. The dialog takes them without a message and
    // the rest is cut off.
    In<QLineEdit>(dialog, "namePrefixEdit")->setText(QString(40, QChar(u'前')));
    In<QLineEdit>(dialog, "replaceToEdit")->setText(QStringLiteral("x|y"));
    In<QRadioButton>(dialog, "nameByAddressButton")->click();    // "网址"
    In<QRadioButton>(dialog, "albumNameFolderButton")->click();  // "相册名"
    // The long prefix does not stop "确 定": the dialog has to close here.
    In<QPushButton>(dialog, "okButton")->click();
  });
  const NamingRules slot = harness.Context().state.settings.NamingRulesOf(SITE_JD);
  EXPECT_EQ(FixedText(slot.namePrefix), std::u16string(38, u'前'));
  // The bar is stored as typed, although Windows allows none in a file name.
  EXPECT_EQ(FixedText(slot.replaceTo), u"x|y");
  // "网址" is stored as 2, and "相册名" below as 0.
  EXPECT_EQ(slot.nameBase, 2);
  EXPECT_EQ(slot.folderMode, 0);
  EXPECT_EQ(slot.saveFlags, FLAG_FIX_ORDER);  // the dialog leaves the option bits alone
  const std::string saved = SettingsFile();
  // The prefix field is 80 bytes wide: 38 characters of two bytes make 76, and four zero bytes
  // fill it up. The zeros are compared too, so nothing may be left over behind the text.
  EXPECT_EQ(saved.substr(kJdNamingRulesOffset, 80), Utf16Le(std::u16string(38, u'前')) + std::string(4, '\0'));
  // The two choices are single bytes, unlike the 16-bit download limits.
  EXPECT_EQ(saved.at(kJdNamingRulesOffset + 482), 2);
  EXPECT_EQ(saved.at(kJdNamingRulesOffset + 483), 0);
}

// "取消" in either dialog leaves the slot and the file as they were, whatever was typed.
TEST_F(SettingsDialogsTest, CancelChangesNothing) {
  const std::string before = SettingsFile();
  WithDialog("downloadSettingsAction", [&](QDialog* dialog) {
    In<QLineEdit>(dialog, "threadCountEdit")->setText(QStringLiteral("9"));
    In<QLineEdit>(dialog, "pageGapEdit")->setText(QStringLiteral("7"));
    In<QPushButton>(dialog, "cancelButton")->click();
  });
  WithDialog("fileNameSettingsAction", [&](QDialog* dialog) {
    In<QLineEdit>(dialog, "namePrefixEdit")->setText(QStringLiteral("changed"));
    In<QRadioButton>(dialog, "nameByAddressButton")->click();
    In<QPushButton>(dialog, "cancelButton")->click();
  });
  // 9 was typed, so 5 shows that the slot kept its default.
  EXPECT_EQ(harness.Context().state.settings.DownloadLimitsOf(SITE_JD).threadCount, 5);
  EXPECT_EQ(harness.Context().state.settings.Copy().pace.pageGapSec, kDefaultPageGapSec);
  EXPECT_EQ(FixedText(harness.Context().state.settings.NamingRulesOf(SITE_JD).namePrefix), u"");
  EXPECT_EQ(harness.Context().state.settings.NamingRulesOf(SITE_JD).nameBase, 0);
  EXPECT_EQ(SettingsFile(), before);
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

// The sample name follows every edit and choice as it is made, before "确 定".
TEST_F(SettingsDialogsTest, TheFileNameDialogPreviewsTheNameAsItIsTyped) {
  WithDialog("fileNameSettingsAction", [&](QDialog* dialog) {
    auto* preview = In<QLabel>(dialog, "namePreview");
    // The path is made of the site's folder, the album's folder and the file name. With the
    // default rules the sample name is used as it is.
    EXPECT_EQ(preview->text(), QStringLiteral("京东/示例商品 蓝牙耳机/主图3.jpg"));
    // "?9" stands for the album's number in the list, written with four digits. The sample album
    // is the third, so "?9_" becomes "0003_".
    QTest::keyClicks(In<QLineEdit>(dialog, "namePrefixEdit"), QStringLiteral("?9_"));
    EXPECT_EQ(preview->text(), QStringLiteral("京东/示例商品 蓝牙耳机/0003_主图3.jpg"));
    In<QRadioButton>(dialog, "nameByNumberButton")->click();
    // Only the name itself changes, from "主图3" to the number "3"; the prefix stays before it.
    EXPECT_EQ(preview->text(), QStringLiteral("京东/示例商品 蓝牙耳机/0003_3.jpg"));
    In<QRadioButton>(dialog, "noAlbumFolderButton")->click();
    // Without an album folder the middle part goes, but the site's folder remains.
    EXPECT_EQ(preview->text(), QStringLiteral("京东/0003_3.jpg"));
    In<QPushButton>(dialog, "cancelButton")->click();
  });
}

TEST_F(SettingsDialogsTest, TheHelpLinkShowsTheEscapesAndEscapeCancels) {
  const std::string before = SettingsFile();
  WithDialog("fileNameSettingsAction", [&](QDialog* dialog) {
    // Emits the link's signal directly, which spares the test from finding the link's place in the
    // label. The help goes to the scripted desktop, which returns at once, so the lines below go
    // on in the open dialog.
    emit In<QLabel>(dialog, "helpLink")->linkActivated(QStringLiteral("#"));
    In<QLineEdit>(dialog, "namePrefixEdit")->setText(QStringLiteral("changed"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // An ASSERT, because the next line reads the first entry and must not run on an empty list.
  ASSERT_EQ(harness.Desktop().Informed().size(), 1);
  const QString help = harness.Desktop().Informed()[0];
  EXPECT_EQ(help, FileNameSettingsDialog::HelpText());
  EXPECT_TRUE(help.startsWith(QStringLiteral("设置前后缀，可以在图片本来的文件名前后加上指定的字符\n")));
  EXPECT_TRUE(help.contains(QStringLiteral("则最后图片名将变为mirel_com.jpg\n如果前缀为www_")));  // joined without gaps
  EXPECT_TRUE(help.endsWith(QStringLiteral("?9:相册在列表中的序号(格式为：0001,0002,0003...)")));
  // The prefix was typed after the help was read, and Escape still drops it.
  EXPECT_EQ(FixedText(harness.Context().state.settings.NamingRulesOf(SITE_JD).namePrefix), u"");
  EXPECT_EQ(SettingsFile(), before);
}

TEST_F(SettingsDialogsTest, AnAlbumFolderChoiceOutOfRangeMustBeMadeFirst) {
  // A file from elsewhere may hold any byte here; then no button is checked.
  harness.Context().state.settings.Change([](Settings& r) { r.namingRules[SITE_JD].folderMode = 5; });
  WithDialog("fileNameSettingsAction", [&](QDialog* dialog) {
    // The stored 5 fits neither button, and the dialog shows that instead of picking one by
    // itself.
    EXPECT_FALSE(In<QRadioButton>(dialog, "albumNameFolderButton")->isChecked());
    EXPECT_FALSE(In<QRadioButton>(dialog, "noAlbumFolderButton")->isChecked());
    In<QPushButton>(dialog, "okButton")->click();
    // With no folder button checked, "确 定" is refused and the dialog stays for the choice to be
    // made.
    EXPECT_TRUE(dialog->isVisible());
    In<QRadioButton>(dialog, "noAlbumFolderButton")->click();
    In<QPushButton>(dialog, "okButton")->click();
  });
  // Exactly one message: the first "确 定" brought it up, the second went through with the choice
  // made.
  EXPECT_EQ(harness.Desktop().Informed(), QStringList{QStringLiteral("请输入一个介于 0 和 1 之间的整数。")});
  EXPECT_EQ(harness.Context().state.settings.NamingRulesOf(SITE_JD).folderMode, 1);
}

}  // namespace
}  // namespace velkado::test
