// The menu bar of the real window: the option toggles and what they write to soft.dat, the check
// marks and grayed items of the popups, the login and help commands, and the grayed popup whose
// commands do nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <optional>

#include "core/menu_command.h"
#include "core/menu_options.h"
#include "core/run_context.h"
#include "core/settings_file.h"
#include "support/file_bytes.h"
#include "text/code_page.h"
#include "ui/gui_harness.h"
#include "ui/main_window.h"
#include "ui/manual_file.h"
#include "ui/menu_bar.h"
#include "ui/suggestion_combo_box.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;
using namespace ui;

constexpr std::size_t kJdFlagsOffset = 192 + SITE_JD * 484 + 480;  // saveFlags of slot 16 in soft.dat

// The option items of "<设置>" and the saveFlags bit each one shows and flips.
struct OptionItem {
  const char* action;
  std::uint16_t flag;
  bool checkedWhenClear = false;  // the option is on while its bit is clear
};
constexpr OptionItem kOptionItems[] = {
    {"thunderListOnlyAction", FLAG_THUNDER_ONLY},
    {"namesFileAction", FLAG_NAMES_FILE},
    {"fixOrderAction", FLAG_FIX_ORDER},
    {"fixFormatAction", FLAG_FIX_FORMAT},
    {"skipDownloadedAction", FLAG_SKIP_DOWNLOADED},
    {"openFolderWhenDoneAction", FLAG_OPEN_FOLDER},
    {"taobaoMainPicturesOnlyAction", FLAG_TAOBAO_MAIN},
    {"descriptionPicturesOnlyAction", FLAG_DESC_ONLY},
    {"yupooLargePicturesAction", FLAG_YUPOO_LARGE},
    {"originalPicturesAction", FLAG_NO_ORIGINALS, true},
    {"colourAlbumsAction", FLAG_NO_COLOUR_ALBUMS, true},
    {"descriptionPicturesAction", FLAG_NO_DESCRIPTION, true},
    {"mainVideoAction", FLAG_NO_MAIN_VIDEO, true},
    {"productSheetAction", FLAG_NO_PRODUCT_SHEET, true},
};

class MenuCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness.Options().manualFile = FromUtf8(VELKADO_MANUAL_FILE);
    harness.Start();
  }

  QAction* Action(const char* name) {
    auto* action = harness.Window()->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  QMenu* Popup(const char* name) { return harness.Window()->findChild<QMenu*>(QString::fromLatin1(name)); }
  // Opens the popup as a click on the menu bar does, so its opening handler runs, and closes it.
  void OpenAndClose(QMenu* popup) {
    popup->popup(QPoint(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    popup->close();
  }
  std::uint16_t Flags() { return harness.Context().state.settings.NamingRulesOf(SITE_JD).saveFlags; }
  void SetFlags(std::uint16_t flags) {
    harness.Context().state.settings.Change([&](Settings& r) { r.namingRules[SITE_JD].saveFlags = flags; });
  }
  std::uint16_t FlagsOnDisk() {
    const std::string bytes = ReadFile(harness.ProgramFolder() / "soft.dat");
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(kJdFlagsOffset)) |
                                      static_cast<unsigned char>(bytes.at(kJdFlagsOffset + 1)) << 8);
  }

  GuiHarness harness;
};

TEST_F(MenuCommandsTest, EachOptionFlipsItsBitAndWritesTheSettingsFile) {
  ASSERT_EQ(FlagsOnDisk(), FLAG_FIX_ORDER);  // the first run's default
  // The Taobao pair flips like the rest while the other one is off.
  for (const OptionItem& c : kOptionItems) {
    SCOPED_TRACE(c.action);
    const std::uint16_t before = Flags();
    Action(c.action)->trigger();
    EXPECT_EQ(Flags() ^ before, c.flag);
    EXPECT_EQ(FlagsOnDisk(), Flags());
    Action(c.action)->trigger();
    EXPECT_EQ(Flags(), before);
    EXPECT_EQ(FlagsOnDisk(), before);
  }
  // The options live in bits of the record an earlier build reads and carries through: the file
  // keeps its size.
  EXPECT_EQ(fs::file_size(harness.ProgramFolder() / "soft.dat"), 19872u);
}

TEST_F(MenuCommandsTest, TheTwoTaobaoOptionsTurnEachOtherOff) {
  Action("descriptionPicturesOnlyAction")->trigger();
  EXPECT_EQ(FlagsOnDisk(), FLAG_FIX_ORDER | FLAG_DESC_ONLY);
  Action("taobaoMainPicturesOnlyAction")->trigger();
  EXPECT_EQ(FlagsOnDisk(), FLAG_FIX_ORDER | FLAG_TAOBAO_MAIN);
  Action("descriptionPicturesOnlyAction")->trigger();
  EXPECT_EQ(FlagsOnDisk(), FLAG_FIX_ORDER | FLAG_DESC_ONLY);
  Action("descriptionPicturesOnlyAction")->trigger();
  EXPECT_EQ(FlagsOnDisk(), FLAG_FIX_ORDER);
}

TEST_F(MenuCommandsTest, OpeningThePopupShowsJdsSlotAndGraysTheOptionsOfOtherSites) {
  QMenu* settings = Popup("menuSettings");
  ASSERT_NE(settings, nullptr);
  // Set behind the menu's back, as the file of an earlier run would: the popup shows JD's slot.
  SetFlags(FLAG_FIX_FORMAT | FLAG_OPEN_FOLDER | FLAG_DESC_ONLY);
  // Another site's slot is only the settings file's: the menu never shows its bits.
  harness.Context().state.settings.Change(
      [](Settings& r) { r.namingRules[11].saveFlags = FLAG_TAOBAO_MAIN | FLAG_THUNDER_ONLY; });
  const std::vector<std::string> enabledOptions = {
      "thunderListOnlyAction", "namesFileAction",        "fixOrderAction",     "fixFormatAction",
      "skipDownloadedAction",  "openFolderWhenDoneAction", "originalPicturesAction", "colourAlbumsAction",
      "descriptionPicturesAction", "mainVideoAction", "productSheetAction"};

  OpenAndClose(settings);

  const std::uint16_t flags = Flags();
  for (const OptionItem& option : kOptionItems) {
    SCOPED_TRACE(option.action);
    EXPECT_EQ(Action(option.action)->isChecked(), ((flags & option.flag) != 0) != option.checkedWhenClear);
    EXPECT_EQ(Action(option.action)->isEnabled(),
              std::find(enabledOptions.begin(), enabledOptions.end(), option.action) != enabledOptions.end());
  }
  EXPECT_FALSE(Action("taobaoMainPicturesOnlyAction")->isChecked());  // JD's bits, not slot 11's
  EXPECT_TRUE(Action("descriptionPicturesOnlyAction")->isChecked());
  EXPECT_FALSE(Action("thunderListOnlyAction")->isChecked());
  EXPECT_TRUE(Action("downloadSettingsAction")->isEnabled());
}

// "下载买家晒图" is off on a first run; it flips the field of its own in soft.dat (the fifth u16
// of the room after the old layout) and its check mark follows the settings.
TEST_F(MenuCommandsTest, TheBuyersPicturesOptionFlipsItsFieldAndIsSaved) {
  const auto onDisk = [&] {
    const std::string bytes = ReadFile(harness.ProgramFolder() / "soft.dat");
    return static_cast<unsigned char>(bytes.at(19816)) | static_cast<unsigned char>(bytes.at(19817)) << 8;
  };
  QMenu* settings = Popup("menuSettings");
  ASSERT_NE(settings, nullptr);
  QAction* buyers = Action("buyerPicturesAction");
  ASSERT_NE(buyers, nullptr);
  EXPECT_EQ(buyers->text(), QStringLiteral("下载买家晒图"));
  EXPECT_TRUE(buyers->isCheckable());
  OpenAndClose(settings);
  EXPECT_FALSE(buyers->isChecked());
  const std::uint16_t flags = Flags();

  buyers->trigger();
  EXPECT_TRUE(harness.Context().state.settings.BuyerPictures());
  EXPECT_EQ(onDisk(), 1);
  EXPECT_EQ(Flags(), flags);  // no option bit moved
  OpenAndClose(settings);
  EXPECT_TRUE(buyers->isChecked());

  buyers->trigger();
  EXPECT_FALSE(harness.Context().state.settings.BuyerPictures());
  EXPECT_EQ(onDisk(), 0);
  OpenAndClose(settings);
  EXPECT_FALSE(buyers->isChecked());
}

// The popups find an item's command by the command it carries: two items with one command would
// share their check marks, and one of the two commands could not be chosen.
TEST_F(MenuCommandsTest, EveryItemHasANameAndACommandOfItsOwn) {
  QStringList names;
  std::map<MenuCommand, QString> commands;
  for (QAction* entry : harness.Window()->findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions()) {
    if (entry->menu() == nullptr) continue;
    for (QAction* action : entry->menu()->actions()) {
      if (action->isSeparator()) continue;
      names << action->objectName();
      const std::optional<MenuCommand> command = CommandOf(*action);
      if (!command) {
        ADD_FAILURE() << action->objectName().toStdString() << " carries no command";
        continue;
      }
      const auto [at, added] = commands.emplace(*command, action->objectName());
      EXPECT_TRUE(added) << action->objectName().toStdString() << " has the command of " << at->second.toStdString();
    }
  }
  ASSERT_FALSE(names.isEmpty());
  EXPECT_FALSE(names.contains(QString()));
  EXPECT_EQ(names.removeDuplicates(), 0) << names.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MenuCommandsTest, TheGrayedImportExportCommandsDoNothing) {
  QMenu* transfer = Popup("menuImportExport");
  ASSERT_NE(transfer, nullptr);
  // The popup opens for "导入地址列表…"; the download-file commands stay grayed.
  EXPECT_TRUE(transfer->isEnabled());
  EXPECT_TRUE(Action("importAddressListAction")->isEnabled());
  for (const char* name : {"importAndDownloadAction", "exportDownloadsAction", "exportThunderListAction"}) {
    EXPECT_FALSE(Action(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(harness.Window()->findChild<QAction*>(QStringLiteral("menuSpacer"))->isEnabled());
  const std::string before = ReadFile(harness.ProgramFolder() / "soft.dat");
  const Settings record = harness.Context().state.settings.Copy();
  for (const char* name : {"importAndDownloadAction", "exportDownloadsAction", "exportThunderListAction"}) {
    Action(name)->trigger();
  }
  // Nor does the handler when it is given them.
  for (MenuCommand command :
       {MenuCommand::ImportAndDownload, MenuCommand::ExportDownloads, MenuCommand::ExportThunderList}) {
    harness.Window()->OnMenuCommand(command);
  }
  EXPECT_EQ(ReadFile(harness.ProgramFolder() / "soft.dat"), before);
  EXPECT_EQ(EncodeSettings(harness.Context().state.settings.Copy()), EncodeSettings(record));
  EXPECT_TRUE(harness.Desktop().Opened().empty());
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// "重新下载已完成的商品" is a check mark for the session, never saved; "重试未完成的商品" is usable
// only when a list left products unread and nothing runs.
TEST_F(MenuCommandsTest, TheListItemsOfImportExportFollowTheSession) {
  QMenu* transfer = Popup("menuImportExport");
  ASSERT_NE(transfer, nullptr);
  AppState& state = harness.Context().state;
  const std::string before = ReadFile(harness.ProgramFolder() / "soft.dat");

  OpenAndClose(transfer);
  EXPECT_FALSE(Action("readDoneAgainAction")->isChecked());
  EXPECT_FALSE(Action("retryUnreadAction")->isEnabled());
  Action("readDoneAgainAction")->trigger();
  EXPECT_TRUE(state.readDoneAgain);
  state.unreadProducts = {u"http://item.jd.com/1.html"};
  OpenAndClose(transfer);
  EXPECT_TRUE(Action("readDoneAgainAction")->isChecked());
  EXPECT_TRUE(Action("retryUnreadAction")->isEnabled());
  state.downloadState = DownloadState::Running;
  OpenAndClose(transfer);
  EXPECT_FALSE(Action("retryUnreadAction")->isEnabled());
  state.downloadState = DownloadState::Idle;
  state.unreadProducts.clear();
  Action("readDoneAgainAction")->trigger();
  EXPECT_FALSE(state.readDoneAgain);
  EXPECT_EQ(ReadFile(harness.ProgramFolder() / "soft.dat"), before);
}

TEST_F(MenuCommandsTest, LoginCommandsOpenTheirSitesLoginPages) {
  struct Case {
    const char* action;
    const char* host;
  };
  const Case cases[] = {
      {"loginQzoneAction", "user.qzone.qq.com"},  {"loginTencentWeiboAction", "i.qq.com"},
      {"loginBaiduAction", "passport.baidu.com"}, {"loginNetEaseAction", "mail.163.com"},
      {"loginRenrenAction", "www.renren.com"},    {"loginYupooAction", "x.yupoo.com"},
      {"loginMokoAction", "www.moko.cc"},         {"loginSinaWeiboAction", "weibo.com"},
      {"loginTaobaoAction", "login.taobao.com"},  {"login56Action", "www.56.com"},
      {"loginHupuAction", "passport.hupu.com"},   {"loginJdAction", "passport.jd.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Action(c.action)->trigger();
    ASSERT_FALSE(harness.Desktop().Opened().empty());
    const QUrl opened = harness.Desktop().Opened().back();
    EXPECT_EQ(opened.scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened.host(), QString::fromLatin1(c.host));
  }
  // "京东" sits in the login popup just before "自定义登录", the last item.
  const QList<QAction*> items = Popup("menuLogin")->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items[items.size() - 2]->text(), QStringLiteral("京东"));
  EXPECT_EQ(items.back()->objectName(), QStringLiteral("loginCustomAction"));

  // The custom login opens the manual where logging in is explained.
  Action("loginCustomAction")->trigger();
  EXPECT_EQ(harness.Desktop().Opened().back().toLocalFile(), QString::fromUtf8(VELKADO_MANUAL_FILE));
  EXPECT_EQ(harness.Desktop().Opened().back().fragment(), QStringLiteral("login"));
}

TEST_F(MenuCommandsTest, AQqNumberInTheAddressBoxOpensThatZoneOnlyForZoneAlbums) {
  harness.Window()->SetSiteList(std::vector<std::u16string>(17, u"站点"));
  auto* kinds = harness.Control<QComboBox>("albumKindList");
  struct Case {
    QString typed;
    int kind;
    QString path;
  };
  const Case cases[] = {
      {QStringLiteral(" 123456 "), 0, QStringLiteral("/123456")},
      {QStringLiteral("123456"), 1, QStringLiteral("/")},
      {QStringLiteral("12a456"), 0, QStringLiteral("/")},
      {QString(), 0, QStringLiteral("/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    harness.Control<SuggestionComboBox>("addressBox")->SetText(c.typed);
    kinds->setCurrentIndex(c.kind);
    Action("loginQzoneAction")->trigger();
    EXPECT_EQ(harness.Desktop().Opened().back().path(), c.path);
  }
}

TEST_F(MenuCommandsTest, HelpCommandsOpenSectionsThatTheManualHas) {
  const std::string manual = ReadFile(fs::path(VELKADO_MANUAL_FILE));
  struct Case {
    const char* action;
    QString section;
  };
  const Case cases[] = {
      {"manualAction", QString()},
      {"consultingAction", QStringLiteral("faq")},
      {"feedbackAction", QStringLiteral("feedback")},
      {"fileProcessingAction", QStringLiteral("files")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    Action(c.action)->trigger();
    ASSERT_FALSE(harness.Desktop().Opened().empty());
    const QUrl opened = harness.Desktop().Opened().back();
    EXPECT_EQ(opened.toLocalFile(), QString::fromUtf8(VELKADO_MANUAL_FILE));
    EXPECT_EQ(opened.fragment(), c.section);
    // No link into the manual may miss its section.
    if (!c.section.isEmpty()) {
      EXPECT_NE(manual.find("id=\"" + c.section.toStdString() + "\""), std::string::npos);
    }
  }
  EXPECT_NE(manual.find("id=\"login\""), std::string::npos);
  EXPECT_TRUE(harness.Desktop().Informed().isEmpty());
}

TEST(MenuCommandsWithoutManual, TheHelpCommandsSaySoInsteadOfOpeningNothing) {
  GuiHarness harness;  // ui_tests has no manual beside it
  harness.Start();
  harness.Window()->OnMenuCommand(MenuCommand::Manual);
  harness.Window()->OnMenuCommand(MenuCommand::LoginCustom);
  EXPECT_TRUE(harness.Desktop().Opened().empty());
  EXPECT_EQ(harness.Desktop().Informed().size(), 2);
  EXPECT_TRUE(harness.Desktop().Informed().value(0).contains(QStringLiteral("manual.html")));
}

TEST(ManualFile, FoundBesideTheProgramOrInItsInstalledDocumentationFolder) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QDir top(root.path());
  ASSERT_TRUE(top.mkpath(QStringLiteral("build")) && top.mkpath(QStringLiteral("prefix/bin")) &&
              top.mkpath(QStringLiteral("prefix/share/doc/velkado")) && top.mkpath(QStringLiteral("bare/bin")));
  for (const char* file : {"build/manual.html", "prefix/share/doc/velkado/manual.html"}) {
    QFile out(top.filePath(QString::fromLatin1(file)));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(FindManual(top.filePath(QStringLiteral("build"))), top.filePath(QStringLiteral("build/manual.html")));
  EXPECT_EQ(FindManual(top.filePath(QStringLiteral("prefix/bin"))),
            top.filePath(QStringLiteral("prefix/share/doc/velkado/manual.html")));
  EXPECT_EQ(FindManual(top.filePath(QStringLiteral("bare/bin"))), QString());
}

TEST_F(MenuCommandsTest, VersionInformationShowsTheAboutBox) {
  QString version;
  OnNextModal([&](QWidget* box) {
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("versionLabel"))) version = label->text();
    box->close();
  });
  Action("aboutAction")->trigger();
  EXPECT_EQ(version, QStringLiteral("版本号：14.05.13.01"));
}

}  // namespace
}  // namespace velkado::test
