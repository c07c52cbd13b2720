#include "ui/menu_bar.h"

#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <initializer_list>

#include "core/menu_options.h"

namespace velkado::ui {
namespace {

struct Item {
  std::optional<MenuCommand> command;  // none for a separator
  const char* name;
  const char16_t* text;
};

const Item kSeparator{std::nullopt, nullptr, nullptr};

QMenu* AddPopup(QMenuBar* bar, const QString& title, const char* name, std::initializer_list<Item> items,
                const std::function<void(MenuCommand)>& onCommand, const std::function<void(QMenu*)>& onPopup) {
  auto* popup = bar->addMenu(title);
  popup->setObjectName(QString::fromLatin1(name));
  for (const Item& item : items) {
    if (!item.command) {
      popup->addSeparator();
      continue;
    }
    QAction* action = popup->addAction(QString::fromUtf16(item.text));
    action->setObjectName(QString::fromLatin1(item.name));
    const MenuCommand command = *item.command;
    action->setData(QVariant::fromValue(command));
    action->setCheckable(OptionFlag(command) != 0 || command == MenuCommand::ReadDoneAgain ||
                         command == MenuCommand::BuyerPictures || command == MenuCommand::ProductFolders);
    QObject::connect(action, &QAction::triggered, popup, [onCommand, command] { onCommand(command); });
  }
  QObject::connect(popup, &QMenu::aboutToShow, popup, [onPopup, popup] { onPopup(popup); });
  return popup;
}

}  // namespace

QMenuBar* BuildMenuBar(QWidget* parent, const std::function<void(MenuCommand)>& onCommand,
                       const std::function<void(QMenu*)>& onPopup) {
  auto* bar = new QMenuBar(parent);
  bar->setObjectName(QStringLiteral("menuBar"));
  // The menu belongs to this window, also on desktops that gather menus in a bar of their own.
  bar->setNativeMenuBar(false);

  AddPopup(bar, QStringLiteral("<登录>"), "menuLogin",
           {{MenuCommand::LoginQzone, "loginQzoneAction", u"QQ空间/QQ群"},
            {MenuCommand::LoginTencentWeibo, "loginTencentWeiboAction", u"腾讯微博（登录时勾上下次自动登录）"},
            {MenuCommand::LoginBaidu, "loginBaiduAction", u"百度"},
            {MenuCommand::LoginNetEase, "loginNetEaseAction", u"网易"},
            {MenuCommand::LoginRenren, "loginRenrenAction", u"人人"},
            {MenuCommand::LoginYupoo, "loginYupooAction", u"又拍（下载器没弹窗提示你登录，就不要在这里登录）"},
            {MenuCommand::LoginMoko, "loginMokoAction", u"美空"},
            {MenuCommand::LoginSinaWeibo, "loginSinaWeiboAction", u"新浪微博（登录时勾上下次自动登录）"},
            {MenuCommand::LoginTaobao, "loginTaobaoAction", u"淘宝（强烈建议用小号登录）"},
            {MenuCommand::Login56, "login56Action", u"56"},
            {MenuCommand::LoginHupu, "loginHupuAction", u"虎扑"},
            {MenuCommand::LoginJd, "loginJdAction", u"京东"},
            {MenuCommand::LoginCustom, "loginCustomAction", u"自定义登录"}},
           onCommand, onPopup);
  AddPopup(bar, QStringLiteral("<设置>"), "menuSettings",
           {{MenuCommand::DownloadSettings, "downloadSettingsAction", u"下载参数设置"},
            {MenuCommand::FileNameSettings, "fileNameSettingsAction", u"文件名设置"},
            kSeparator,
            {MenuCommand::ThunderOnly, "thunderListOnlyAction", u"只生成迅雷下载列表"},
            {MenuCommand::NamesFile, "namesFileAction", u"生成图片原始名文件"},
            kSeparator,
            {MenuCommand::FixOrder, "fixOrderAction", u"修正图片顺序"},
            {MenuCommand::FixFormat, "fixFormatAction", u"修正图片格式"},
            {MenuCommand::SkipDownloaded, "skipDownloadedAction", u"不下载以前下载过的图片"},
            {MenuCommand::OpenFolder, "openFolderWhenDoneAction", u"下载完成后打开保存路径"},
            {MenuCommand::Originals, "originalPicturesAction", u"下载无水印原图"},
            kSeparator,
            {MenuCommand::ColourAlbums, "colourAlbumsAction", u"获取颜色款式相册"},
            {MenuCommand::Description, "descriptionPicturesAction", u"获取商品详情图"},
            {MenuCommand::MainVideo, "mainVideoAction", u"下载主图视频"},
            {MenuCommand::BuyerPictures, "buyerPicturesAction", u"下载买家晒图"},
            {MenuCommand::ProductFolders, "productFoldersAction", u"按商品分文件夹"},
            {MenuCommand::ProductSheet, "productSheetAction", u"下载后生成商品表"},
            kSeparator,
            {MenuCommand::TaobaoMain, "taobaoMainPicturesOnlyAction", u"只下载淘宝宝贝主图"},
            {MenuCommand::DescOnly, "descriptionPicturesOnlyAction", u"只下载宝贝描述里的图片"},
            {MenuCommand::YupooLarge, "yupooLargePicturesAction",
             u"又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）"}},
           onCommand, onPopup);
  QMenu* transfer = AddPopup(bar, QStringLiteral("<导入/导出>"), "menuImportExport",
                             {{MenuCommand::ImportAddressList, "importAddressListAction", u"导入地址列表…"},
                              {MenuCommand::RetryUnread, "retryUnreadAction", u"重试未完成的商品"},
                              {MenuCommand::RetryFailed, "retryFailedAction", u"重试失败的商品"},
                              {MenuCommand::CopyFailedAddresses, "copyFailedAction", u"复制失败的网址"},
                              {MenuCommand::ReadDoneAgain, "readDoneAgainAction", u"重新下载已完成的商品"},
                              kSeparator,
                              {MenuCommand::ImportAndDownload, "importAndDownloadAction", u"导入下载文件并开始下载"},
                              kSeparator,
                              {MenuCommand::ExportDownloads, "exportDownloadsAction", u"导出下载文件"},
                              {MenuCommand::ExportThunderList, "exportThunderListAction", u"导出迅雷下载列表"},
                              kSeparator,
                              {MenuCommand::ExportProductSheet, "exportProductSheetAction", u"导出商品表…"}},
                             onCommand, onPopup);
  // Only the address list can be imported and the product workbook exported; the download files stay grayed.
  for (QAction* action : transfer->actions()) {
    const std::optional<MenuCommand> command = action->isSeparator() ? std::nullopt : CommandOf(*action);
    if (command && (*command == MenuCommand::ImportAndDownload || *command == MenuCommand::ExportDownloads ||
                    *command == MenuCommand::ExportThunderList)) {
      action->setEnabled(false);
    }
  }
  AddPopup(bar, QStringLiteral("<辅助功能>"), "menuTools",
           {{MenuCommand::FileProcessing, "fileProcessingAction", u"文件处理"}}, onCommand, onPopup);
  QAction* spacer = bar->addAction(QStringLiteral("          "));
  spacer->setObjectName(QStringLiteral("menuSpacer"));
  spacer->setEnabled(false);
  AddPopup(bar, QStringLiteral("<帮助>"), "menuHelp",
           {{MenuCommand::Manual, "manualAction", u"使用说明"},
            {MenuCommand::Consulting, "consultingAction", u"软件咨询"},
            {MenuCommand::Feedback, "feedbackAction", u"问题反馈"},
            kSeparator,
            {MenuCommand::About, "aboutAction", u"版本信息"}},
           onCommand, onPopup);
  return bar;
}

std::optional<MenuCommand> CommandOf(const QAction& action) {
  const QVariant data = action.data();
  if (data.metaType() != QMetaType::fromType<MenuCommand>()) return std::nullopt;
  return data.value<MenuCommand>();
}

}  // namespace velkado::ui
