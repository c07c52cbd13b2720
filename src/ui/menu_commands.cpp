#include "ui/menu_commands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

#include <optional>

#include "analysis/address_list_text.h"
#include "analysis/typed_address.h"
#include "core/album_progress.h"
#include "core/app_state.h"
#include "core/menu_options.h"
#include "core/site_index.h"
#include "text/digits.h"
#include "text/text_helpers.h"
#include "ui/about_dialog.h"
#include "ui/desktop.h"
#include "ui/download_settings_dialog.h"
#include "ui/file_name_settings_dialog.h"
#include "ui/menu_addresses.h"
#include "ui/menu_bar.h"
#include "ui/site_detection.h"
#include "ui/suggestion_combo_box.h"

namespace velkado::ui {
namespace {

// The settings slot the dialogs and the options edit: JD's, the one site this program reads,
// whatever the site selector shows.
constexpr std::size_t kJdSlot = SITE_JD;

}  // namespace

MenuCommands::MenuCommands(AppState& state, Desktop& desktop, QWidget& window, QString manualFile,
                           const SuggestionComboBox& addressBox, const QComboBox& albumKindList,
                           std::function<void(const QUrl&)> openLoginPage,
                           std::function<void(const QString&, const QString&)> editAddressList,
                           std::function<void(const std::vector<std::u16string>&)> retryProducts,
                           SheetExport exportSheet)
    : state_(state),
      desktop_(desktop),
      window_(window),
      manualFile_(std::move(manualFile)),
      addressBox_(addressBox),
      albumKindList_(albumKindList),
      openLoginPage_(std::move(openLoginPage)),
      editAddressList_(std::move(editAddressList)),
      retryProducts_(std::move(retryProducts)),
      exportSheet_(std::move(exportSheet)) {}

void MenuCommands::OnCommand(MenuCommand command) {
  if (command == MenuCommand::DownloadSettings) return OnDownloadSettings();
  if (command == MenuCommand::FileNameSettings) return OnFileNameSettings();
  if (OptionFlag(command) != 0) return OnOptionCommand(command);
  if (IsLoginCommand(command)) return OnLoginCommand(command);
  if (command == MenuCommand::About) return ShowAboutBox();
  if (command == MenuCommand::ImportAddressList) return OnImportAddressList();
  if (command == MenuCommand::RetryUnread) return retryProducts_(state_.unreadProducts);
  if (command == MenuCommand::RetryFailed) return retryProducts_(FailedProductAddresses(state_.albumList));
  if (command == MenuCommand::CopyFailedAddresses) return CopyFailedAddresses();
  if (command == MenuCommand::ReadDoneAgain) {
    state_.readDoneAgain = !state_.readDoneAgain;
    return;
  }
  if (command == MenuCommand::BuyerPictures) {
    state_.settings.Change([](Settings& record) { record.buyerPictures = !record.buyerPictures; });
    state_.settings.SaveSettings();
    return;
  }
  if (command == MenuCommand::ProductFolders) {
    state_.settings.Change([](Settings& record) { record.productFolders = !record.productFolders; });
    state_.settings.SaveSettings();
    return;
  }
  if (command == MenuCommand::ExportProductSheet) return OnExportProductSheet();
  if (OpensManual(command)) return OpenHelpPage(command);
  // The other "<导入/导出>" commands do nothing.
}

void MenuCommands::OnPopup(QMenu* popup) {
  const std::uint16_t flags = state_.settings.NamingRulesOf(SITE_JD).saveFlags;
  for (QAction* action : popup->actions()) {
    const std::optional<MenuCommand> command = CommandOf(*action);  // none for a separator
    if (command == MenuCommand::ReadDoneAgain) action->setChecked(state_.readDoneAgain);
    if (command == MenuCommand::BuyerPictures) action->setChecked(state_.settings.BuyerPictures());
    if (command == MenuCommand::ProductFolders) action->setChecked(state_.settings.ProductFolders());
    // Only after a list a wall left unread, and not while a retrieval or a download runs. The list
    // is looked at only when no retrieval runs, as only a retrieval writes it.
    if (command == MenuCommand::RetryUnread) {
      action->setEnabled(state_.retrievalState == RetrievalState::Idle && state_.downloadState == DownloadState::Idle &&
                         !state_.unreadProducts.empty());
    }
    if (command == MenuCommand::RetryFailed || command == MenuCommand::CopyFailedAddresses) {
      const bool idle = state_.retrievalState == RetrievalState::Idle;
      const bool canRead = command == MenuCommand::CopyFailedAddresses || state_.downloadState == DownloadState::Idle;
      action->setEnabled(idle && canRead && !FailedProductAddresses(state_.albumList).empty());
    }
    if (!command || OptionFlag(*command) == 0) continue;
    action->setChecked(OptionChecked(*command, flags));
    action->setEnabled(OptionEnabled(*command, SITE_JD));
  }
}

void MenuCommands::CopyFailedAddresses() {
  QString lines;
  for (const std::u16string& address : FailedProductAddresses(state_.albumList)) {
    lines += QString::fromStdU16String(address) + QLatin1Char('\n');
  }
  if (!lines.isEmpty()) QGuiApplication::clipboard()->setText(lines);
}

void MenuCommands::ShowAboutBox() {
  AboutDialog about(&window_);
  about.exec();
}

void MenuCommands::OnDownloadSettings() {
  SettingsStore& settings = state_.settings;
  const std::size_t slot = kJdSlot;
  DownloadLimits param = settings.DownloadLimitsOf(static_cast<int>(slot));
  ReadingPace pace = settings.Copy().pace;
  std::uint16_t maxPages = settings.MaxPages();
  BrowserReading reading = settings.Copy().browserReading;
  DownloadSettingsDialog dialog(param, pace, maxPages, reading, desktop_, &window_);
  if (dialog.exec() != QDialog::Accepted) return;
  settings.Change([&](Settings& record) {
    record.downloadLimits[slot] = param;
    record.pace = pace;
    record.maxPages = maxPages;
    record.browserReading = reading;
  });
  settings.SaveSettings();
}

void MenuCommands::OnFileNameSettings() {
  SettingsStore& settings = state_.settings;
  const std::size_t slot = kJdSlot;
  NamingRules namingRules = settings.NamingRulesOf(static_cast<int>(slot));
  FileNameSettingsDialog dialog(namingRules, desktop_, &window_);
  if (dialog.exec() != QDialog::Accepted) return;
  // The option bits may have changed from elsewhere meanwhile; the dialog owns only the rest.
  settings.Change([&](Settings& record) {
    namingRules.saveFlags = record.namingRules[slot].saveFlags;
    record.namingRules[slot] = namingRules;
  });
  settings.SaveSettings();
}

void MenuCommands::OnOptionCommand(MenuCommand command) {
  SettingsStore& settings = state_.settings;
  const std::size_t slot = kJdSlot;
  settings.Change([&](Settings& record) {
    std::uint16_t& flags = record.namingRules[slot].saveFlags;
    flags = ApplyOptionCommand(flags, command);
  });
  settings.SaveSettings();
}

void MenuCommands::OnLoginCommand(MenuCommand command) {
  if (command == MenuCommand::LoginCustom) {
    // The maker's page where any address can be typed: the manual's section on logging in.
    const QUrl page = ManualPage(command);
    if (!page.isEmpty()) openLoginPage_(page);
    return;
  }
  QString address = QString::fromStdU16String(LoginPageAddress(command));
  if (command == MenuCommand::LoginQzone) {
    // A QQ number typed into the address box opens that user's space, which asks for the login.
    const std::u16string typed = TrimBlanks(addressBox_.Text().toStdU16String());
    if (IsAllDigits(typed) && albumKindList_.currentIndex() == kAlbumKindQzone)
      address += QString::fromStdU16String(typed);
  }
  openLoginPage_(QUrl(address));
}

// The workbook of the albums in the grid, with what the last download recorded of them; the files
// are read again, away from the window's thread.
void MenuCommands::OnExportProductSheet() {
  if (state_.downloadState != DownloadState::Idle) {
    desktop_.Inform(&window_, QStringLiteral("正在下载，请在下载完毕后导出商品表"));
    return;
  }
  if (state_.exportingSheet) {
    desktop_.Inform(&window_, QStringLiteral("正在导出商品表，请稍候"));
    return;
  }
  std::vector<JobAlbum> albums;
  for (std::int32_t index = 0; index < AlbumCount(state_.albumList); ++index) {
    albums.push_back({index, AlbumAt(state_.albumList, index)});
  }
  if (albums.empty()) {
    desktop_.Inform(&window_, QStringLiteral("相册列表是空的，没有可导出的商品"));
    return;
  }
  QString file;
  for (;;) {
    file = desktop_.ChooseSaveFile(&window_, QStringLiteral("Excel 工作簿(*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".xlsx");
    if (!QFileInfo::exists(file)) break;
    if (desktop_.AskYesNo(&window_, QStringLiteral("确认另存为"),
                          QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(file).fileName()))) {
      break;
    }
  }
  exportSheet_(std::move(albums), file);
}

void MenuCommands::OnImportAddressList() {
  const QString file = desktop_.ChooseOpenFile(&window_, QStringLiteral("导入地址列表"),
                                               QStringLiteral("文本文件(*.txt *.csv);;所有文件(*)"));
  if (file.isEmpty()) return;
  const std::optional<std::u16string> text = ReadAddressListFile(file.toStdString());
  if (!text || ProductsNamedIn(*text) == 0) {
    desktop_.Inform(&window_, text ? QStringLiteral("文件中没有京东商品网址：") + file
                                   : QStringLiteral("无法读取文件：") + file);
    return;
  }
  editAddressList_(QString::fromStdU16String(*text), QFileInfo(file).fileName());
}

QUrl MenuCommands::ManualPage(MenuCommand command) {
  if (manualFile_.isEmpty()) {
    // Owned by the window as its other messages are, which have no owner while it is hidden.
    desktop_.Inform(window_.isVisible() ? &window_ : nullptr,
                    QStringLiteral("找不到使用说明（manual.html），请重新安装 Velkado。"));
    return {};
  }
  QUrl page = QUrl::fromLocalFile(manualFile_);
  const std::u16string section = ManualSection(command);
  if (!section.empty()) page.setFragment(QString::fromStdU16String(section));
  return page;
}

void MenuCommands::OpenHelpPage(MenuCommand command) {
  const QUrl page = ManualPage(command);
  if (!page.isEmpty()) desktop_.Open(page);
}

}  // namespace velkado::ui
