#pragma once
// The main window: the address and save-folder boxes, the get-albums and download buttons, the
// album grid and the status lines. It owns no logic: the buttons hand what the window shows to the
// session's commands, and the logic threads report back through the window bridge.
#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/album_pictures.h"
#include "core/menu_command.h"
#include "service/startup_exchange.h"
#include "ui/album_grid.h"
#include "ui/splash_screen.h"

class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QMenu;
class QMenuBar;
class QPushButton;
class QUrl;

namespace velkado {
class CookieStore;
class LogicThreads;
class RunContext;
class Session;
}

namespace velkado::ui {

class SuggestionComboBox;
class AlbumListLinks;
class AlbumSearchDialog;
class LoginDialog;
class LoginBrowser;
class AlbumTable;
class SplashScreen;
class Desktop;
class MenuCommands;
class WindowLink;
class WindowBrowserPages;

// What the window is given by whoever starts the program (or a test).
struct WindowSetup {
  RunContext& context;
  WindowLink& bridge;
  Session& session;      // the get-albums and download commands
  LogicThreads& threads;  // the start-up exchange and the preview rebuild
  Desktop& desktop;
  ServiceSettings service;          // the start-up exchange's addresses and its end of the program
  ServiceResults& serviceResults;   // written by the start-up thread
  std::function<void(int)> endProgram;  // Escape on the splash
  bool canFade = false;             // the splash fades where the desktop can
  QString manualFile;               // the user manual, docs/manual.html; empty when it was not found
  CookieStore* cookies = nullptr;   // the run's cookies, shared with the login browser; null: no login browser
  QString browserFolder;            // the login browser's profile; empty: WebEngine's own place
  // Reads pages for the run in the login browser (with `cookies` only); null: the run has no browser.
  WindowBrowserPages* browserPages = nullptr;
};

class MainWindow : public QDialog {
  Q_OBJECT

 public:
  explicit MainWindow(WindowSetup setup);
  ~MainWindow() override;

  // The set-up of a new window: boxes filled, settings loaded, splash shown, start-up exchange
  // started; the window stays hidden until the exchange reports back.
  void SetUp();

  AlbumGrid& Grid() { return albumGrid_; }
  SplashScreen* Splash() const { return splash_; }

  // The window operations, on the window's thread.
  void BeginRetrievalUi();
  void EndRetrievalUi();
  void BeginDownloadUi();
  void EndDownloadUi();
  // The download fetches the pictures of the album in `folder`: "打开" opens it until the end.
  void ShowDownloadingAlbum(const QString& folder) { downloadingFolder_ = folder; }
  // The job's albums over and taken so far, for the question closing the window asks.
  void ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal);
  void ClearAlbumRows();
  void SelectAllAlbums();
  void SetAlbumListCaption(const QString& text);
  void SetStatusLine(const QString& text);
  void SetProgressLine(const QString& text);
  void AddAddressSuggestion(const QString& text);
  void ShowMessage(const QString& text);
  // A login or verification wall at `address`: asks whether to pass it now, and on Yes opens the
  // login dialog there.
  void OfferLogin(const QString& address);
  // A list met a login or verification wall at `address`: the login dialog opens there, and this
  // returns once the person has closed it (its own event loop runs meanwhile).
  bool PassWall(const QString& address);
  // "重试未完成的商品": the products a wall left unread become the address box's list, retrieved at once.
  void RetryUnreadProducts();
  // Those products, or the failed ones ("重试失败的商品"): `addresses` become the address box's
  // list, retrieved at once.
  void RetryProducts(const std::vector<std::u16string>& addresses);
  // The album list's context menu: the failed products' commands. The caller owns it.
  QMenu* MakeAlbumContextMenu();
  // The address box's context menu: the standard one, whose "粘贴" of a list opens the list editor.
  // The caller owns it.
  QMenu* MakeAddressBoxMenu();
  // "导出商品表…" to `file`, on a logic thread: pictures are decoded and scaled for it, which
  // takes seconds for a grid of many albums. A box says how it went.
  void ExportProductSheet(std::vector<JobAlbum> albums, const QString& file);
  void ConfigLoaded();
  void SetSiteList(const std::vector<std::u16string>& names);
  void ShowUpdateLink();
  void SetServiceNotice(const QString& text);
  void OpenFolder(const QString& path);
  void OpenAddress(const QString& url);
  // The job's product workbook: "打开" beside the status line opens it until the next download.
  void ShowProductSheet(const QString& path);

  // The program ends the window (its own end, not a person's): no question is asked.
  void CloseWithoutQuestion();

  // The About box; the help menu opens it.
  void ShowAboutBox();

  // A command of the menu bar, as if its item had been chosen.
  void OnMenuCommand(MenuCommand command);
  // Where every login command goes: a new login dialog on `address` replaces the one open.
  void OpenLoginPage(const QUrl& address);
  // The login dialog of the last login command (it may be hidden), else null.
  LoginDialog* CurrentLoginDialog() const;
  // The album search box once the search link has made it, else null.
  AlbumSearchDialog* SearchDialog() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  // Escape closes the window only when nothing runs; closing while something runs asks first.
  void keyPressEvent(QKeyEvent* event) override;
  // A list pasted into the address box goes to the list editor.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Every end of the window goes through here: its place and size are recorded.
  void done(int result) override;

 private:
  void BuildControls();
  // The window's areas, top to bottom: each makes its controls and gives its layout.
  QLayout* BuildAddressRow();
  QLayout* BuildFolderRow();
  void BuildAlbumGroup();
  QLayout* BuildStatusArea();
  void ConnectControls();
  void FillSaveFolderBox();
  void OnGetAlbums();
  // The list editor on `text`; when it ends with "获取相册", its products go to the address box and
  // are read. `source` names the file the text came from, empty for a paste.
  void EditAddressList(const QString& text, const QString& source);
  // A paste into the address box of a text naming two products or more goes to the list editor;
  // false for any other text, which the box takes as ever.
  bool PastedListTaken(const QString& text);
  void OnDownload();
  void OnChooseFolder();
  void OnOpenFolder();
  void OnOpenSheet();
  void OnSelectAll();
  // "已选N/M" and the "全选" box as the selection now is.
  void ShowSelection();
  // After "筛选": how many albums it kept; "显示全部" draws every album again.
  void OnFilterLink();
  void ShowAllAlbums();
  void OnPreviewToggled(bool checked);
  void OnSiteChanged();
  void OnAddressChanged(const QString& text);
  void TakeSaveFolder(const std::u16string& folder);
  void StartPreviewRebuild();
  // The place and size of the last run, kept on the screen; the first run's default size otherwise.
  void RestoreWindowPlace();
  void HoldNoticeAtNarrowest();
  void RecordWindowPlace();
  bool WorkRuns() const;

  WindowSetup setup_;
  RunContext& context_;

  QComboBox* siteList_ = nullptr;
  QComboBox* albumKindList_ = nullptr;
  SuggestionComboBox* addressBox_ = nullptr;
  QPushButton* getAlbumsButton_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  SuggestionComboBox* saveFolderBox_ = nullptr;
  QPushButton* chooseFolderButton_ = nullptr;
  QPushButton* openFolderButton_ = nullptr;
  QGroupBox* albumGroup_ = nullptr;
  AlbumTable* grid_ = nullptr;
  QCheckBox* selectAllBox_ = nullptr;
  QCheckBox* previewBox_ = nullptr;
  QLabel* selectionCount_ = nullptr;
  QLabel* filterState_ = nullptr;  // after a filter that left albums out: how many it shows, and the way back
  QLabel* searchLink_ = nullptr;
  QLabel* filterLink_ = nullptr;
  QLabel* exportLink_ = nullptr;
  QLabel* statusLine_ = nullptr;
  QPushButton* retryFailedButton_ = nullptr;  // shown after a list with failed products
  QPushButton* retryUnreadButton_ = nullptr;  // shown after a list a wall left unread
  QPushButton* openSheetButton_ = nullptr;
  QString sheetFile_;
  QLabel* progressLine_ = nullptr;
  QLabel* startupNotice_ = nullptr;
  QLabel* updateLink_ = nullptr;
  QLabel* serviceNotice_ = nullptr;
  QLabel* makerLink_ = nullptr;

  QMenuBar* menuBar_ = nullptr;

  AlbumGrid albumGrid_;
  QPointer<SplashScreen> splash_;
  std::unique_ptr<MenuCommands> commands_;
  std::unique_ptr<AlbumListLinks> links_;
  LoginBrowser* loginBrowser_ = nullptr;  // a child, made by the first login command
  QPointer<LoginDialog> loginDialog_;
  QString downloadingFolder_;  // while a download fetches pictures: their album's folder
  std::int32_t jobAlbumsDone_ = 0;
  std::int32_t jobAlbumsTotal_ = 0;
  bool closeWithoutQuestion_ = false;
};

}  // namespace velkado::ui
