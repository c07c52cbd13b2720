#pragma once
// The commands of the main window's menu bar: the two settings dialogs, the option toggles and
// the check marks their popup shows, the login commands, the help pages of the manual and the
// About box.
#include <QString>
#include <functional>
#include <vector>

#include "core/album_pictures.h"

#include "core/menu_command.h"

class QComboBox;
class QMenu;
class QUrl;
class QWidget;

namespace velkado {
struct AppState;
}

namespace velkado::ui {

class Desktop;
class SuggestionComboBox;

class MenuCommands {
 public:
  // `window` owns the dialogs; `manualFile` is the user manual, empty when it was not found. The
  // QQ-space login reads a QQ number from `addressBox` when `albumKindList` is on the space albums.
  // Every login command ends in `openLoginPage`; an imported address list ends in `editAddressList`
  // (its text and the file's name); "重试未完成的商品" and "重试失败的商品" in `retryProducts` with the
  // addresses to read again; "导出商品表…", once its file is chosen, in `exportSheet`.
  using SheetExport = std::function<void(std::vector<JobAlbum> albums, const QString& file)>;
  MenuCommands(AppState& state, Desktop& desktop, QWidget& window, QString manualFile,
               const SuggestionComboBox& addressBox, const QComboBox& albumKindList,
               std::function<void(const QUrl&)> openLoginPage,
               std::function<void(const QString&, const QString&)> editAddressList,
               std::function<void(const std::vector<std::u16string>&)> retryProducts, SheetExport exportSheet);

  // A command of the menu bar, also given by the maker's link.
  void OnCommand(MenuCommand command);
  // A popup about to open: its option items show the current settings slot's bits and are
  // usable only for the sites they apply to.
  void OnPopup(QMenu* popup);
  void ShowAboutBox();

 private:
  void OnDownloadSettings();
  void OnFileNameSettings();
  void OnOptionCommand(MenuCommand command);
  void OnLoginCommand(MenuCommand command);
  // "导入地址列表…": the products of a text file chosen become the address box's list.
  void OnImportAddressList();
  void OnExportProductSheet();
  // "复制失败的网址": one address a line, as a list is pasted back.
  void CopyFailedAddresses();
  void OpenHelpPage(MenuCommand command);
  // The manual, at the command's section; empty (after saying so) when it was not found.
  QUrl ManualPage(MenuCommand command);

  AppState& state_;
  Desktop& desktop_;
  QWidget& window_;
  const QString manualFile_;
  const SuggestionComboBox& addressBox_;
  const QComboBox& albumKindList_;
  const std::function<void(const QUrl&)> openLoginPage_;
  const std::function<void(const QString&, const QString&)> editAddressList_;
  const std::function<void(const std::vector<std::u16string>&)> retryProducts_;
  const SheetExport exportSheet_;
};

}  // namespace velkado::ui
