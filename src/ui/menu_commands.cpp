// The commands of the main window's menu bar and the check marks of its popups.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QUrl>

#include "core/menu_options.h"
#include "core/run_context.h"
#include "core/site_detection.h"
#include "text/text_helpers.h"
#include "ui/desktop.h"
#include "ui/download_settings_dialog.h"
#include "ui/login_browser.h"
#include "ui/main_window.h"
#include "ui/menu_addresses.h"
#include "ui/menu_ids.h"
#include "ui/file_name_settings_dialog.h"
#include "ui/suggestion_combo_box.h"
#include "ui/login_dialog.h"

namespace velkado::ui {
namespace {

// The current settings slot; before start-up has chosen one, JD's.
std::size_t CurrentSlot(const AppState& state) {
  const int site = state.siteIndex;
  return static_cast<std::size_t>(site >= 0 && site < kSiteCount ? site : SITE_JD);
}

int CommandOf(const QAction* action) {
  const QString name = action->objectName();
  return name.startsWith(QStringLiteral("cmd")) ? name.mid(3).toInt() : 0;
}

bool AllDigits(const std::u16string& text) {
  if (text.empty()) return false;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

void MainWindow::OnMenuCommand(int id) {
  if (id < kFirstMenuCommand || id > kLastMenuCommand) return;
  if (id == kCmdDownloadSettings) return OnDownloadSettings();
  if (id == kCmdFileNameSettings) return OnFileNameSettings();
  if (OptionFlag(id) != 0) return OnOptionCommand(id);
  if (IsLoginCommand(id)) return OnLoginCommand(id);
  if (id == kCmdAbout) return ShowAboutBox();
  if (OpensManual(id)) return OpenHelpPage(id);
  // The "<导入/导出>" commands and the ids without an item do nothing.
}

void MainWindow::OnMenuPopup(QMenu* popup) {
  const AppState& state = context_.state;
  const std::uint16_t flags = state.settings.NamingRulesOf(static_cast<int>(CurrentSlot(state))).saveFlags;
  for (QAction* action : popup->actions()) {
    const int id = CommandOf(action);
    const std::uint16_t flag = OptionFlag(id);
    if (flag == 0) continue;
    action->setChecked((flags & flag) != 0);
    action->setEnabled(OptionEnabled(id, state.siteIndex));
  }
}

void MainWindow::OnDownloadSettings() {
  SettingsStore& settings = context_.state.settings;
  const std::size_t slot = CurrentSlot(context_.state);
  DownloadLimits param = settings.DownloadLimitsOf(static_cast<int>(slot));
  DownloadSettingsDialog dialog(param, setup_.desktop, this);
  if (dialog.exec() != QDialog::Accepted) return;
  settings.Change([&](Settings& record) { record.downloadLimits[slot] = param; });
  settings.SaveSettings();
}

void MainWindow::OnFileNameSettings() {
  SettingsStore& settings = context_.state.settings;
  const std::size_t slot = CurrentSlot(context_.state);
  NamingRules namingRules = settings.NamingRulesOf(static_cast<int>(slot));
  FileNameSettingsDialog dialog(namingRules, setup_.desktop, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The option bits may have changed from elsewhere meanwhile; the dialog owns only the rest.
  settings.Change([&](Settings& record) {
    namingRules.saveFlags = record.namingRules[slot].saveFlags;
    record.namingRules[slot] = namingRules;
  });
  settings.SaveSettings();
}

void MainWindow::OnOptionCommand(int id) {
  SettingsStore& settings = context_.state.settings;
  const std::size_t slot = CurrentSlot(context_.state);
  settings.Change([&](Settings& record) {
    std::uint16_t& flags = record.namingRules[slot].saveFlags;
    flags = ApplyOptionCommand(flags, id);
  });
  settings.SaveSettings();
}

void MainWindow::OnLoginCommand(int id) {
  if (id == kCmdLoginCustom) {
    // The maker's page where any address can be typed: the manual's section on logging in.
    const QUrl page = ManualPage(id);
    if (!page.isEmpty()) OpenLoginPage(page);
    return;
  }
  QString address = QString::fromStdU16String(LoginPageAddress(id));
  if (id == kCmdLoginQzone) {
    // A QQ number typed into the address box opens that user's space, which asks for the login.
    const std::u16string typed = TrimBlanks(addressBox_->Text().toStdU16String());
    if (AllDigits(typed) && albumKindList_->currentIndex() == kAlbumKindQzone)
      address += QString::fromStdU16String(typed);
  }
  OpenLoginPage(QUrl(address));
}

void MainWindow::OpenLoginPage(const QUrl& address) {
  // One login dialog at a time: the new command's page replaces the old dialog.
  delete loginDialog_;
  if (!setup_.cookies) {
    setup_.desktop.Open(address);  // no store to share cookies with: the desktop's browser at least shows it
    return;
  }
  if (!loginBrowser_) loginBrowser_ = new LoginBrowser(*setup_.cookies, setup_.browserFolder, this);
  // Cookies our own requests got are the browser's too (a session begun by a page fetch).
  loginBrowser_->PushStoreCookies();
  loginDialog_ = new LoginDialog(loginBrowser_->Profile(), address, this);
  loginDialog_->show();
}

LoginDialog* MainWindow::CurrentLoginDialog() const { return loginDialog_; }

QUrl MainWindow::ManualPage(int id) {
  if (setup_.manualFile.isEmpty()) {
    ShowMessage(QStringLiteral("找不到使用说明（manual.html），请重新安装 Velkado。"));
    return {};
  }
  QUrl page = QUrl::fromLocalFile(setup_.manualFile);
  const std::u16string section = ManualSection(id);
  if (!section.empty()) page.setFragment(QString::fromStdU16String(section));
  return page;
}

void MainWindow::OpenHelpPage(int id) {
  const QUrl page = ManualPage(id);
  if (!page.isEmpty()) setup_.desktop.Open(page);
}

}  // namespace velkado::ui
