#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/typed_address.h"
#include "core/album_list.h"
#include "core/album_progress.h"
#include "core/last_job_sheet.h"
#include "core/logic_threads.h"
#include "core/quit_question.h"
#include "core/run_context.h"
#include "core/save_folder.h"
#include "core/selection_count.h"
#include "core/settings_history.h"
#include "core/site_index.h"
#include "core/window_inputs.h"
#include "core/window_ops.h"
#include "core/window_place.h"
#include "download/job_messages.h"
#include "service/version_check.h"
#include "session/session.h"
#include "sheet/grid_workbook.h"
#include "ui/address_list_editor.h"
#include "ui/album_list_links.h"
#include "ui/album_table.h"
#include "ui/desktop.h"
#include "ui/login_browser.h"
#include "ui/login_dialog.h"
#include "ui/menu_bar.h"
#include "ui/menu_commands.h"
#include "ui/site_detection.h"
#include "ui/splash_screen.h"
#include "ui/suggestion_combo_box.h"
#include "ui/ui_texts.h"
#include "ui/window_link.h"
#include "ui/window_browser_pages.h"

namespace velkado::ui {
namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// Tests and tools find a control by its name.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

QLabel* Link(const QString& text, const char* name) {
  auto* label = Named(new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped())), name);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  label->setOpenExternalLinks(false);
  return label;
}

// The pictures folder's "Velkado" (the home folder's without one), made when missing.
std::u16string PicturesSaveFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (base.isEmpty()) base = QDir::homePath();
  const QString folder = QDir(base).filePath(QStringLiteral("Velkado")) + QLatin1Char('/');
  QDir().mkpath(folder);  // a folder that cannot be made is still shown
  return folder.toStdU16String();
}

constexpr char16_t kRetrievingStatus[] = u"正在获取相册列表，请稍等...";
// The first run's size, before the person has chosen one.
constexpr QSize kFirstSize(960, 640);

}  // namespace

MainWindow::MainWindow(WindowSetup setup)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      setup_(std::move(setup)),
      context_(setup_.context),
      grid_(Named(new AlbumTable, "albumTable")),
      albumGrid_(*grid_, setup_.context.state.albumList) {
  BuildControls();
  if (setup_.browserPages != nullptr && setup_.cookies != nullptr) {
    // The run reads pages in the login browser's profile, with the downloader's newest cookies.
    setup_.browserPages->Attach([this]() -> QWebEngineProfile& {
      if (!loginBrowser_) loginBrowser_ = new LoginBrowser(*setup_.cookies, setup_.browserFolder, this);
      loginBrowser_->PushStoreCookies();
      return loginBrowser_->Profile();
    });
    context_.browserPages = setup_.browserPages;
  }
}

MainWindow::~MainWindow() {
  // Threads that still run find the window gone from now on.
  setup_.bridge.Detach();
  // A browser page must be gone before its profile.
  if (setup_.browserPages != nullptr) setup_.browserPages->Detach();
  delete loginDialog_;
  delete loginBrowser_;
}

void MainWindow::BuildControls() {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Tarvo"));
  setWindowIcon(QIcon(QStringLiteral(":/velkado/icon.png")));
  setAcceptDrops(true);

  QLayout* addressRow = BuildAddressRow();
  QLayout* folderRow = BuildFolderRow();
  BuildAlbumGroup();
  QLayout* statusArea = BuildStatusArea();

  commands_ = std::make_unique<MenuCommands>(context_.state, setup_.desktop, *this, setup_.manualFile, *addressBox_,
                                             *albumKindList_, [this](const QUrl& page) { OpenLoginPage(page); },
                                             [this](const QString& text, const QString& source) {
                                               EditAddressList(text, source);
                                             },
                                             [this](const std::vector<std::u16string>& addresses) {
                                               RetryProducts(addresses);
                                             },
                                             [this](std::vector<JobAlbum> albums, const QString& file) {
                                               ExportProductSheet(std::move(albums), file);
                                             });
  menuBar_ = BuildMenuBar(
      this, [this](MenuCommand command) { commands_->OnCommand(command); },
      [this](QMenu* popup) { commands_->OnPopup(popup); });

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar_);
  layout->addLayout(addressRow);
  layout->addLayout(folderRow);
  layout->addWidget(albumGroup_, 1);
  layout->addLayout(statusArea);
  // The window's minimum is set from the layout's (HoldNoticeAtNarrowest): the grid's tools and the
  // status lines always show.
  layout->setSizeConstraint(QLayout::SetDefaultConstraint);

  ConnectControls();
}

QLayout* MainWindow::BuildAddressRow() {
  siteList_ = Named(new QComboBox, "siteList");
  siteList_->setMinimumContentsLength(8);
  siteList_->hide();  // until a site list with entries arrives
  albumKindList_ = Named(new QComboBox, "albumKindList");
  albumKindList_->addItems({QStringLiteral("QQ空间相册"), QStringLiteral("QQ群相册"), QStringLiteral("腾讯微博相册")});
  albumKindList_->hide();
  addressBox_ = Named(new SuggestionComboBox, "addressBox");
  // A pasted list of products may be long; the line's own limit is 32767 characters.
  addressBox_->lineEdit()->setMaxLength(static_cast<int>(kLongestClipboardList));
  addressBox_->lineEdit()->installEventFilter(this);
  addressBox_->lineEdit()->setPlaceholderText(QStringLiteral("粘贴京东商品页网址，例如 https://item.jd.com/100012043978.html"));
  getAlbumsButton_ = Named(new QPushButton(QStringLiteral("获取相册")), "getAlbumsButton");
  getAlbumsButton_->setDefault(true);
  downloadButton_ = Named(new QPushButton(QStringLiteral("下载")), "downloadButton");
  downloadButton_->setEnabled(false);
  downloadButton_->setAutoDefault(false);

  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(siteList_);
  addressRow->addWidget(albumKindList_);
  addressRow->addWidget(addressBox_, 1);
  addressRow->addWidget(getAlbumsButton_);
  addressRow->addWidget(downloadButton_);
  return addressRow;
}

QLayout* MainWindow::BuildFolderRow() {
  saveFolderBox_ = Named(new SuggestionComboBox, "saveFolderBox");
  chooseFolderButton_ = Named(new QPushButton(QStringLiteral("设置")), "chooseFolderButton");
  chooseFolderButton_->setAutoDefault(false);
  openFolderButton_ = Named(new QPushButton(QStringLiteral("打开")), "openFolderButton");
  openFolderButton_->setAutoDefault(false);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(new QLabel(QStringLiteral("保存路径:")));
  folderRow->addWidget(saveFolderBox_, 1);
  folderRow->addWidget(chooseFolderButton_);
  folderRow->addWidget(openFolderButton_);
  return folderRow;
}

void MainWindow::BuildAlbumGroup() {
  albumGroup_ = Named(new QGroupBox(QStringLiteral("相册列表")), "albumGroup");
  // Room for the list's columns and a few rows; the grid takes whatever the window adds.
  grid_->setMinimumSize(560, 200);
  selectAllBox_ = Named(new QCheckBox(QStringLiteral("全选")), "selectAllBox");
  previewBox_ = Named(new QCheckBox(QStringLiteral("预览图")), "previewBox");
  selectionCount_ = Named(new QLabel(Q(SelectionCountText(0, 0))), "selectionCount");
  filterState_ = Named(new QLabel, "filterState");
  filterState_->hide();
  searchLink_ = Link(QStringLiteral("查找"), "searchLink");
  filterLink_ = Link(QStringLiteral("筛选"), "filterLink");
  exportLink_ = Link(QStringLiteral("导出"), "exportLink");

  // Beside the rows it is about, not in the status line that the tally fills.
  retryFailedButton_ = Named(new QPushButton(QStringLiteral("重试失败的商品")), "retryFailedButton");
  retryFailedButton_->setToolTip(QStringLiteral("重新读取列表中读取失败的商品（右键点击相册列表可复制它们的网址）"));
  retryFailedButton_->hide();

  auto* gridTools = new QHBoxLayout;
  gridTools->addWidget(selectAllBox_);
  gridTools->addWidget(previewBox_);
  gridTools->addSpacing(12);
  gridTools->addWidget(selectionCount_);
  gridTools->addSpacing(12);
  gridTools->addWidget(retryFailedButton_);
  gridTools->addStretch(1);
  gridTools->addWidget(filterState_);
  gridTools->addSpacing(12);
  gridTools->addWidget(searchLink_);
  gridTools->addSpacing(12);
  gridTools->addWidget(filterLink_);
  gridTools->addSpacing(12);
  gridTools->addWidget(exportLink_);
  auto* groupLayout = new QVBoxLayout(albumGroup_);
  groupLayout->addWidget(grid_, 1);
  groupLayout->addLayout(gridTools);
}

QLayout* MainWindow::BuildStatusArea() {
  statusLine_ = Named(new QLabel, "statusLine");
  progressLine_ = Named(new QLabel, "progressLine");
  startupNotice_ = Named(new QLabel, "startupNotice");
  startupNotice_->setWordWrap(true);
  startupNotice_->setAutoFillBackground(true);
  updateLink_ = Link(QStringLiteral("程序有更新"), "updateLink");
  updateLink_->hide();
  serviceNotice_ = Named(new QLabel, "serviceNotice");
  serviceNotice_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  makerLink_ = Link(Q(MakerLinkText()), "makerLink");
  makerLink_->setEnabled(false);
  retryUnreadButton_ = Named(new QPushButton(QStringLiteral("重试未完成的商品")), "retryUnreadButton");
  retryUnreadButton_->setToolTip(QStringLiteral("登录或完成验证后，重新读取因京东要求登录/验证而未读取的商品"));
  retryUnreadButton_->hide();
  // The start-up notice covers the two status lines until the first retrieval.
  auto* statusArea = new QGridLayout;
  openSheetButton_ = Named(new QPushButton(QStringLiteral("打开")), "openSheetButton");
  openSheetButton_->hide();
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(statusLine_);
  statusRow->addWidget(openSheetButton_);
  statusRow->addStretch(1);
  statusArea->addLayout(statusRow, 0, 0);
  statusArea->addWidget(progressLine_, 1, 0);
  statusArea->addWidget(startupNotice_, 0, 0, 2, 1);
  statusArea->addWidget(updateLink_, 0, 1, Qt::AlignRight);
  statusArea->addWidget(serviceNotice_, 1, 1, Qt::AlignRight);
  statusArea->addWidget(makerLink_, 1, 2, Qt::AlignRight);
  statusArea->addWidget(retryUnreadButton_, 0, 2, Qt::AlignRight);
  statusArea->setColumnStretch(0, 1);
  statusArea->setHorizontalSpacing(16);
  return statusArea;
}

void MainWindow::ConnectControls() {
  connect(getAlbumsButton_, &QPushButton::clicked, this, &MainWindow::OnGetAlbums);
  connect(retryUnreadButton_, &QPushButton::clicked, this, &MainWindow::RetryUnreadProducts);
  connect(retryFailedButton_, &QPushButton::clicked, this, [this] { OnMenuCommand(MenuCommand::RetryFailed); });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& place) {
    std::unique_ptr<QMenu> menu(MakeAlbumContextMenu());
    menu->exec(grid_->viewport()->mapToGlobal(place));
  });
  addressBox_->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(addressBox_->lineEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& place) {
    std::unique_ptr<QMenu> menu(MakeAddressBoxMenu());
    menu->exec(addressBox_->lineEdit()->mapToGlobal(place));
  });
  connect(downloadButton_, &QPushButton::clicked, this, &MainWindow::OnDownload);
  connect(chooseFolderButton_, &QPushButton::clicked, this, &MainWindow::OnChooseFolder);
  connect(openFolderButton_, &QPushButton::clicked, this, &MainWindow::OnOpenFolder);
  connect(openSheetButton_, &QPushButton::clicked, this, &MainWindow::OnOpenSheet);
  connect(selectAllBox_, &QCheckBox::clicked, this, &MainWindow::OnSelectAll);
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MainWindow::ShowSelection);
  connect(grid_->model(), &QAbstractItemModel::rowsInserted, this, &MainWindow::ShowSelection);
  connect(grid_->model(), &QAbstractItemModel::rowsRemoved, this, &MainWindow::ShowSelection);
  connect(previewBox_, &QCheckBox::clicked, this, &MainWindow::OnPreviewToggled);
  connect(siteList_, &QComboBox::currentIndexChanged, this, &MainWindow::OnSiteChanged);
  // Typing, pasting and a pick from the drop-down all change the edit text.
  connect(addressBox_, &QComboBox::editTextChanged, this, &MainWindow::OnAddressChanged);
  // The automatic download after a retrieval goes to the folder shown at that moment.
  connect(saveFolderBox_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { setup_.session.SetSaveFolder(text.toStdU16String()); });
  links_ = std::make_unique<AlbumListLinks>(*this, *grid_, albumGrid_, context_.state, setup_.bridge, setup_.desktop,
                                            *selectAllBox_);
  connect(grid_, &AlbumTable::Resized, this, [this] { albumGrid_.FitPreviewColumns(); });
  connect(searchLink_, &QLabel::linkActivated, this, [this] { links_->OnSearchLink(); });
  connect(filterLink_, &QLabel::linkActivated, this, &MainWindow::OnFilterLink);
  connect(filterState_, &QLabel::linkActivated, this, &MainWindow::ShowAllAlbums);
  connect(exportLink_, &QLabel::linkActivated, this, [this] { links_->OnExportLink(); });
  // There is no maker's web site to go to: the link opens the manual that ships with the program.
  connect(makerLink_, &QLabel::linkActivated, this, [this] { commands_->OnCommand(MenuCommand::Manual); });
  connect(updateLink_, &QLabel::linkActivated, this, [this] {
    // Written by the start-up thread before it showed the link.
    if (setup_.serviceResults.record.size() > 1) OpenAddress(Q(setup_.serviceResults.record[1]));
  });
}

void MainWindow::SetUp() {
  startupNotice_->setText(Q(StartupNoticeText()));
  HoldNoticeAtNarrowest();
  albumGrid_.SetupGrid();

  const std::u16string clipboardAddress =
      AddressTextFromClipboard(QGuiApplication::clipboard()->text().toStdU16String());
  if (!clipboardAddress.empty()) addressBox_->SetText(Q(clipboardAddress));

  SettingsStore& settings = context_.state.settings;
  settings.LoadSettings(context_.state.programFolder);
  RestoreWindowPlace();
  addressBox_->ClearSuggestions();
  saveFolderBox_->ClearSuggestions();
  for (const std::u16string& address : settings.History(kUrlHistoryList)) {
    if (!address.empty()) addressBox_->AddSuggestion(Q(address));
  }
  for (const std::u16string& folder : settings.History(kFolderHistoryList)) {
    if (!folder.empty()) saveFolderBox_->AddSuggestion(Q(folder));
  }
  FillSaveFolderBox();
  previewBox_->setChecked(albumGrid_.PreviewMode());

  if (!HasServiceExchange(setup_.service)) {
    // Nothing to ask anybody: ready at once, as after an exchange that brought no site list.
    SetSiteList({});
    ConfigLoaded();
    makerLink_->setEnabled(true);
    return;
  }
  splash_ = new SplashScreen(Q(SplashText()), this, setup_.endProgram, setup_.canFade);
  splash_->SetPicture(QPixmap(QStringLiteral(":/velkado/splash.png")));
  QFont font = QGuiApplication::font();
  font.setPointSize(10);
  splash_->SetTextFont(font);
  splash_->SetTextRect(QRect(QPoint(30, 50), QPoint(291, 160)));
  splash_->SetTextColour(Qt::white);
  splash_->Show();

  RunContext& context = context_;
  const ServiceSettings service = setup_.service;
  ServiceResults& results = setup_.serviceResults;
  if (!setup_.threads.Start([&context, service, &results] { RunStartupExchange(context, service, results); })) {
    // Without the exchange the window would never show; it shows now, with no site list.
    ConfigLoaded();
  }
  hide();
  makerLink_->setEnabled(true);
}

void MainWindow::FillSaveFolderBox() {
  saveFolderBox_->SetText(Q(DefaultSaveFolder(context_.state.settings, PicturesSaveFolder())));
}

void MainWindow::HoldNoticeAtNarrowest() {
  // A window's minimum does not follow the height of wrapped text: at the narrowest width the
  // notice takes more lines, and the minimum must hold them or the grid is squeezed over its tools.
  QLayout* all = layout();
  all->invalidate();
  const QSize least = all->totalMinimumSize();
  const int height = all->hasHeightForWidth() ? std::max(least.height(), all->totalHeightForWidth(least.width()))
                                              : least.height();
  setMinimumSize(least.width(), height);
}

void MainWindow::RestoreWindowPlace() {
  const WindowPlace saved = context_.state.settings.Copy().windowPlace;
  const QPoint middle(saved.x + saved.width / 2, saved.y + saved.height / 2);
  QScreen* screen = QGuiApplication::screenAt(middle);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, kFirstSize.width(), kFirstSize.height());
  const QSize least = minimumSize();  // set by HoldNoticeAtNarrowest, wrapped notice included
  const std::optional<ScreenRect> place = RestoredWindowPlace(
      saved, {room.x(), room.y(), room.width(), room.height()}, least.width(), least.height());
  if (!place) {
    resize(kFirstSize.boundedTo(room.size()).expandedTo(least));
    return;
  }
  setGeometry(place->x, place->y, place->width, place->height);
}

void MainWindow::RecordWindowPlace() {
  // A maximized window comes back at the size it had before it was maximized.
  const QRect rect = (isMaximized() || isFullScreen()) ? normalGeometry() : geometry();
  const WindowPlace place = RecordedWindowPlace({rect.x(), rect.y(), rect.width(), rect.height()});
  SettingsStore& settings = context_.state.settings;
  settings.Change([&](Settings& record) { record.windowPlace = place; });
  settings.SaveSettings();
}

bool MainWindow::WorkRuns() const {
  return context_.state.retrievalState != RetrievalState::Idle || context_.state.downloadState != DownloadState::Idle;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Escape that was meant for a popup must not end a long job.
  if (event->key() == Qt::Key_Escape && WorkRuns()) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closeWithoutQuestion_ && isVisible()) {
    const RunningWork work{context_.state.retrievalState != RetrievalState::Idle,
                           context_.state.downloadState != DownloadState::Idle, jobAlbumsDone_, jobAlbumsTotal_};
    const std::u16string question = QuitQuestion(work);
    if (!question.empty() && !setup_.desktop.AskYesNo(this, QStringLiteral("Velkado"), Q(question))) {
      event->ignore();
      return;
    }
  }
  QDialog::closeEvent(event);
}

void MainWindow::done(int result) {
  if (isVisible()) RecordWindowPlace();
  QDialog::done(result);
}

void MainWindow::CloseWithoutQuestion() {
  closeWithoutQuestion_ = true;
  close();
}

void MainWindow::ShowJobProgress(std::int32_t albumsDone, std::int32_t albumsTotal) {
  jobAlbumsDone_ = albumsDone;
  jobAlbumsTotal_ = albumsTotal;
}

// --- Buttons -------------------------------------------------------------------------------

void MainWindow::OnGetAlbums() { setup_.session.StartRetrieval(addressBox_->Text().toStdU16String()); }

void MainWindow::EditAddressList(const QString& text, const QString& source) {
  AddressListEditor editor(text, source, this);
  if (editor.exec() != QDialog::Accepted) return;
  addressBox_->SetText(editor.ListLine());
  OnGetAlbums();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == addressBox_->lineEdit()) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
        PastedListTaken(QGuiApplication::clipboard()->text())) {
      return true;
    }
    // The middle button pastes the desktop's selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        clipboard->supportsSelection() && PastedListTaken(clipboard->text(QClipboard::Selection))) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool MainWindow::PastedListTaken(const QString& text) {
  if (ProductsNamedIn(text.toStdU16String()) < 2) return false;
  EditAddressList(text, QString());
  return true;
}

QMenu* MainWindow::MakeAddressBoxMenu() {
  QLineEdit* line = addressBox_->lineEdit();
  QMenu* menu = line->createStandardContextMenu();
  // The standard "粘贴" is known by its name where Qt gives one, else by its shortcut, which ends
  // its text in every language.
  const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste") && !action->text().endsWith(pasteKey)) continue;
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, line] {
      if (!PastedListTaken(QGuiApplication::clipboard()->text())) line->paste();
    });
  }
  return menu;
}

void MainWindow::OnDownload() {
  setup_.session.StartDownload(saveFolderBox_->Text().toStdU16String(), albumGrid_.ChosenAlbums());
}

void MainWindow::OnChooseFolder() {
  const QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  QString folder = setup_.desktop.ChooseFolder(this, QStringLiteral("请选择文件保存目录："), start);
  if (folder.isEmpty()) return;
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  TakeSaveFolder(folder.toStdU16String());
}

void MainWindow::OnOpenFolder() {
  if (!downloadingFolder_.isEmpty()) {
    OpenFolder(downloadingFolder_);
  } else if (!saveFolderBox_->Text().isEmpty()) {
    OpenFolder(saveFolderBox_->Text());
  }
}

void MainWindow::TakeSaveFolder(const std::u16string& folder) {
  saveFolderBox_->SetText(Q(folder));
  if (RecordSaveFolder(context_.state.settings, folder)) saveFolderBox_->AddSuggestion(Q(folder));
}

void MainWindow::OnSelectAll() {
  // The box shows the selection, not a state of its own: a click chooses every album unless every
  // one is chosen already.
  const auto chosen = static_cast<std::int32_t>(albumGrid_.ChosenAlbums().size());
  if (SelectAllStateOf(chosen, AlbumCount(context_.state.albumList)) == SelectAllState::All) {
    grid_->ClearCellSelection();
  } else {
    grid_->SelectAllCells();
  }
  ShowSelection();
}

void MainWindow::OnFilterLink() {
  links_->OnFilterLink();
  // The filter draws its rows before it returns.
  const std::int32_t total = AlbumCount(context_.state.albumList);
  const int shown = grid_->rowCount();
  filterState_->setVisible(!albumGrid_.PreviewMode() && shown < total);
  filterState_->setText(Q(FilterCountText(shown, total)) + QStringLiteral("　<a href=\"#\">显示全部</a>"));
}

void MainWindow::ShowAllAlbums() {
  filterState_->hide();
  if (albumGrid_.PreviewMode() || setup_.bridge.previewState != PreviewState::Idle) return;
  albumGrid_.KeepSelection(albumGrid_.ChosenAlbums());
  albumGrid_.SetupGrid();
  setup_.bridge.RefreshAlbumRows(albumGrid_.Generation());
}

void MainWindow::ShowSelection() {
  const auto chosen = static_cast<std::int32_t>(albumGrid_.ChosenAlbums().size());
  const std::int32_t total = AlbumCount(context_.state.albumList);
  selectionCount_->setText(Q(SelectionCountText(chosen, total)));
  const QSignalBlocker quiet(selectAllBox_);
  switch (SelectAllStateOf(chosen, total)) {
    case SelectAllState::None: selectAllBox_->setCheckState(Qt::Unchecked); break;
    case SelectAllState::Some: selectAllBox_->setCheckState(Qt::PartiallyChecked); break;
    case SelectAllState::All: selectAllBox_->setCheckState(Qt::Checked); break;
  }
}

void MainWindow::OnPreviewToggled(bool checked) {
  WindowLink& bridge = setup_.bridge;
  if (bridge.previewState != PreviewState::Idle) {
    if (setup_.desktop.AskYesNo(this, QStringLiteral("提示"), QStringLiteral("模式转换未完成,是否中断?"))) {
      bridge.previewState = PreviewState::StopRequested;
    }
    previewBox_->setChecked(!checked);
    return;
  }
  // The search works on list rows only.
  if (checked) links_->HideSearchDialog();
  searchLink_->setEnabled(!checked);
  filterLink_->setEnabled(!checked);
  bridge.previewState = PreviewState::Running;
  filterState_->hide();  // the other view draws every album
  // The albums chosen stay chosen in the other view.
  albumGrid_.KeepSelection(albumGrid_.ChosenAlbums());
  albumGrid_.SetPreviewMode(checked);
  albumGrid_.SetupGrid();
  selectAllBox_->setChecked(false);
  StartPreviewRebuild();
}

void MainWindow::ExportProductSheet(std::vector<JobAlbum> albums, const QString& file) {
  RunContext& context = context_;
  context.state.exportingSheet = true;
  progressLine_->setText(QStringLiteral("正在导出商品表…"));
  const bool started = setup_.threads.Start(
      [&context, albums = std::move(albums), lastJob = context.state.lastJobSheet.Get(), path = file.toStdU16String()] {
        const bool written = WriteGridWorkbook(albums, lastJob.get(), path);
        context.state.exportingSheet = false;
        context.Window().SetProgressLine(std::u16string());
        context.Window().ShowMessage((written ? u"商品表已导出：" : u"商品表未能写入：") + path);
      });
  if (!started) {
    context.state.exportingSheet = false;
    progressLine_->clear();
    setup_.desktop.Inform(this, QStringLiteral("商品表未能写入：") + file);
  }
}

void MainWindow::StartPreviewRebuild() {
  WindowLink& bridge = setup_.bridge;
  const std::uint64_t generation = albumGrid_.Generation();
  if (!setup_.threads.Start([&bridge, generation] { bridge.RefreshAlbumRows(generation); })) {
    bridge.previewState = PreviewState::Idle;
  }
}

void MainWindow::OnSiteChanged() {
  // The list only names a site: nothing of the run follows it, the settings slot stays JD's.
  // The album kinds matter only for the first site; the address box widens over them otherwise.
  const bool firstSite = siteList_->currentIndex() == 0;
  albumKindList_->setVisible(firstSite);
  if (firstSite) albumKindList_->setCurrentIndex(kAlbumKindQzone);
}

void MainWindow::OnAddressChanged(const QString& text) {
  const std::optional<SiteDetection> detection = DetectSite(text.toStdU16String(), siteList_->currentIndex());
  if (!detection) return;
  {
    // The site change runs once below, also when the selection stays.
    const QSignalBlocker quiet(siteList_);
    siteList_->setCurrentIndex(detection->siteEntry < siteList_->count() ? detection->siteEntry : -1);
  }
  OnSiteChanged();
  if (detection->albumKind >= 0 && siteList_->currentIndex() == 0) {
    albumKindList_->setCurrentIndex(detection->albumKind);
  }
}

// --- Menu bar, login pages and album list links --------------------------------------------

void MainWindow::OnMenuCommand(MenuCommand command) { commands_->OnCommand(command); }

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

AlbumSearchDialog* MainWindow::SearchDialog() const { return links_->SearchDialog(); }

// --- Dropped files -------------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
      event->mimeData()->urls().first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  // The save-folder box is locked while a download runs.
  if (context_.state.downloadState != DownloadState::Idle) return;
  const std::u16string folder = SaveFolderFromDrop(urls.first().toLocalFile().toStdU16String());
  if (!folder.empty()) TakeSaveFolder(folder);
}

// --- Window operations ---------------------------------------------------------------------

void MainWindow::BeginRetrievalUi() {
  for (QWidget* control : std::initializer_list<QWidget*>{siteList_, downloadButton_, addressBox_, previewBox_,
                                                          searchLink_, filterLink_, exportLink_}) {
    control->setEnabled(false);
  }
  selectAllBox_->setChecked(false);
  getAlbumsButton_->setText(QStringLiteral("终止获取"));
  albumGroup_->setTitle(QStringLiteral("相册列表"));
  statusLine_->setText(Q(kRetrievingStatus));
  progressLine_->clear();
  startupNotice_->hide();
  retryUnreadButton_->hide();
  retryFailedButton_->hide();
}

void MainWindow::EndRetrievalUi() {
  siteList_->setEnabled(true);
  downloadButton_->setEnabled(AlbumCount(context_.state.albumList) > 0);
  getAlbumsButton_->setText(QStringLiteral("获取相册"));
  addressBox_->setEnabled(true);
  previewBox_->setEnabled(true);
  exportLink_->setEnabled(true);
  searchLink_->setEnabled(!albumGrid_.PreviewMode());
  filterLink_->setEnabled(!albumGrid_.PreviewMode());
  // The retrieval has written its list of unread products before it ends its look.
  retryUnreadButton_->setVisible(!context_.state.unreadProducts.empty());
  // Products left behind a wall have their own button; this one is for the others.
  retryFailedButton_->setVisible(FailedProductAddresses(context_.state.albumList).size() >
                                 context_.state.unreadProducts.size());
}

void MainWindow::BeginDownloadUi() {
  jobAlbumsDone_ = 0;
  jobAlbumsTotal_ = 0;
  openSheetButton_->hide();
  downloadButton_->setText(QStringLiteral("终止下载"));
  for (QWidget* control : std::initializer_list<QWidget*>{siteList_, getAlbumsButton_, chooseFolderButton_,
                                                          addressBox_, saveFolderBox_, retryUnreadButton_,
                                                          retryFailedButton_}) {
    control->setEnabled(false);
  }
}

void MainWindow::EndDownloadUi() {
  downloadingFolder_.clear();
  downloadButton_->setText(QStringLiteral("下载"));
  for (QWidget* control : std::initializer_list<QWidget*>{siteList_, getAlbumsButton_, chooseFolderButton_,
                                                          addressBox_, saveFolderBox_, retryUnreadButton_,
                                                          retryFailedButton_}) {
    control->setEnabled(true);
  }
  statusLine_->setText(Q(kJobDone));
  progressLine_->clear();
}

void MainWindow::ClearAlbumRows() {
  // A preview rebuild still running stops; its late rows belong to the old set-up and are dropped.
  if (setup_.bridge.previewState != PreviewState::Idle) setup_.bridge.previewState = PreviewState::StopRequested;
  albumGrid_.SetupGrid();
  selectAllBox_->setChecked(false);
  albumGrid_.ClearThumbnails();
  filterState_->hide();
}

void MainWindow::SelectAllAlbums() { grid_->SelectAllCells(); }

void MainWindow::SetAlbumListCaption(const QString& text) { albumGroup_->setTitle(text); }

void MainWindow::SetStatusLine(const QString& text) { statusLine_->setText(text); }

void MainWindow::SetProgressLine(const QString& text) { progressLine_->setText(text); }

void MainWindow::AddAddressSuggestion(const QString& text) { addressBox_->AddSuggestion(text); }

void MainWindow::ShowMessage(const QString& text) { setup_.desktop.Inform(isVisible() ? this : nullptr, text); }

void MainWindow::OfferLogin(const QString& address) {
  const QString question = QStringLiteral("京东要求登录/验证。现在打开登录窗口完成验证吗？");
  if (!setup_.desktop.AskYesNo(isVisible() ? this : nullptr, QStringLiteral("Velkado"), question)) return;
  // The wall's own page, where a person passes it; its cookies then reach the client.
  OpenLoginPage(QUrl(address));
}

bool MainWindow::PassWall(const QString& address) {
  OpenLoginPage(QUrl(address));
  // Without a cookie store the desktop's browser showed the page: nothing here can pass it.
  if (!loginDialog_) return false;
  QEventLoop untilClosed;
  connect(loginDialog_, &QDialog::finished, &untilClosed, &QEventLoop::quit);
  connect(loginDialog_, &QObject::destroyed, &untilClosed, &QEventLoop::quit);
  if (loginDialog_->isVisible()) untilClosed.exec();
  return true;
}

void MainWindow::RetryUnreadProducts() { RetryProducts(context_.state.unreadProducts); }

QMenu* MainWindow::MakeAlbumContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("albumContextMenu"));
  const std::pair<MenuCommand, const char16_t*> commands[] = {
      {MenuCommand::CopyFailedAddresses, u"复制失败的网址"}, {MenuCommand::RetryFailed, u"重试失败的商品"}};
  for (const auto& [command, text] : commands) {
    QAction* action = menu->addAction(Q(text));
    action->setData(QVariant::fromValue(command));
    connect(action, &QAction::triggered, this, [this, command = command] { OnMenuCommand(command); });
  }
  // Usable as in the menu bar: the same rule greys them.
  commands_->OnPopup(menu);
  return menu;
}

void MainWindow::RetryProducts(const std::vector<std::u16string>& addresses) {
  if (addresses.empty() || WorkRuns()) return;
  std::u16string list;
  // One line, as an imported list shows: the address box has one.
  for (const std::u16string& address : addresses) list += (list.empty() ? u"" : u" ") + address;
  addressBox_->SetText(Q(list));
  OnGetAlbums();
}

void MainWindow::ConfigLoaded() {
  // The window shows before the splash goes, so there is never a moment without a window.
  show();
  if (splash_) splash_->HideAndDestroy();
  context_.state.ready = true;
}

void MainWindow::SetSiteList(const std::vector<std::u16string>& names) {
  siteList_->clear();
  for (const std::u16string& name : names) siteList_->addItem(Q(name));
  // An empty selector is only in the way; the address box takes its room.
  siteList_->setVisible(!names.empty());
  {
    const QSignalBlocker quiet(siteList_);
    siteList_->setCurrentIndex(SITE_JD < siteList_->count() ? SITE_JD : -1);
  }
  // The site change first: run after the address change it would put back an album kind that
  // the address chose.
  OnSiteChanged();
  OnAddressChanged(addressBox_->Text());
}

void MainWindow::ShowUpdateLink() { updateLink_->show(); }

void MainWindow::SetServiceNotice(const QString& text) {
  // The notice may carry a TAB before the service numbers; it shows as a gap.
  serviceNotice_->setText(QString(text).replace(QLatin1Char('\t'), QStringLiteral("    ")));
}

void MainWindow::OpenFolder(const QString& path) { setup_.desktop.Open(QUrl::fromLocalFile(path)); }

void MainWindow::ShowProductSheet(const QString& path) {
  sheetFile_ = path;
  openSheetButton_->show();
}

// The desktop's program for .xlsx files (a spreadsheet) opens the workbook.
void MainWindow::OnOpenSheet() {
  if (!sheetFile_.isEmpty()) setup_.desktop.Open(QUrl::fromLocalFile(sheetFile_));
}

void MainWindow::OpenAddress(const QString& url) {
  if (!IsWebAddress(url.toStdU16String())) return;
  setup_.desktop.Open(QUrl(url));
}

void MainWindow::ShowAboutBox() {
  commands_->ShowAboutBox();
}

}  // namespace velkado::ui
