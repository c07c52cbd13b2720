#include "ui/menu_bar.h"

#include <QMenu>
#include <QMenuBar>
#include <initializer_list>

#include "ui/menu_ids.h"

namespace velkado::ui {
namespace {

constexpr int kSeparator = 0;

struct Item {
  int id;  // kSeparator for a separator
  const char* name;
  const char16_t* text;
};

QMenu* AddPopup(QMenuBar* bar, const QString& title, const char* name, std::initializer_list<Item> items,
                const std::function<void(int)>& onCommand, const std::function<void(QMenu*)>& onPopup) {
  auto* popup = bar->addMenu(title);
  popup->setObjectName(QString::fromLatin1(name));
  for (const Item& item : items) {
    if (item.id == kSeparator) {
      popup->addSeparator();
      continue;
    }
    QAction* action = popup->addAction(QString::fromUtf16(item.text));
    action->setObjectName(QString::fromLatin1(item.name));
    action->setData(item.id);
    action->setCheckable(OptionFlag(item.id) != 0);
    const int id = item.id;
    QObject::connect(action, &QAction::triggered, popup, [onCommand, id] { onCommand(id); });
  }
  QObject::connect(popup, &QMenu::aboutToShow, popup, [onPopup, popup] { onPopup(popup); });
  return popup;
}

}  // namespace

QMenuBar* BuildMenuBar(QWidget* parent, const std::function<void(int)>& onCommand,
                       const std::function<void(QMenu*)>& onPopup) {
  auto* bar = new QMenuBar(parent);
  bar->setObjectName(QStringLiteral("menuBar"));
  // The menu belongs to this window, also on desktops that gather menus in a bar of their own.
  bar->setNativeMenuBar(false);

  AddPopup(bar, QStringLiteral("<登录>"), "menuLogin",
           {{kCmdLoginQzone, "loginQzoneAction", u"QQ空间/QQ群"},
            {kCmdLoginTencentWeibo, "loginTencentWeiboAction", u"腾讯微博（登录时勾上下次自动登录）"},
            {kCmdLoginBaidu, "loginBaiduAction", u"百度"},
            {kCmdLoginNetEase, "loginNetEaseAction", u"网易"},
            {kCmdLoginRenren, "loginRenrenAction", u"人人"},
            {kCmdLoginYupoo, "loginYupooAction", u"又拍（下载器没弹窗提示你登录，就不要在这里登录）"},
            {kCmdLoginMoko, "loginMokoAction", u"美空"},
            {kCmdLoginSinaWeibo, "loginSinaWeiboAction", u"新浪微博（登录时勾上下次自动登录）"},
            {kCmdLoginTaobao, "loginTaobaoAction", u"淘宝（强烈建议用小号登录）"},
            {kCmdLogin56, "login56Action", u"56"},
            {kCmdLoginHupu, "loginHupuAction", u"虎扑"},
            {kCmdLoginJd, "loginJdAction", u"京东"},
            {kCmdLoginCustom, "loginCustomAction", u"自定义登录"}},
           onCommand, onPopup);
  AddPopup(bar, QStringLiteral("<设置>"), "menuSettings",
           {{kCmdDownloadSettings, "downloadSettingsAction", u"下载参数设置"},
            {kCmdFileNameSettings, "fileNameSettingsAction", u"文件名设置"},
            {kSeparator, nullptr, nullptr},
            {kCmdThunderOnly, "thunderListOnlyAction", u"只生成迅雷下载列表"},
            {kCmdNamesFile, "namesFileAction", u"生成图片原始名文件"},
            {kSeparator, nullptr, nullptr},
            {kCmdFixOrder, "fixOrderAction", u"修正图片顺序"},
            {kCmdFixFormat, "fixFormatAction", u"修正图片格式"},
            {kCmdSkipDownloaded, "skipDownloadedAction", u"不下载以前下载过的图片"},
            {kCmdOpenFolder, "openFolderWhenDoneAction", u"下载完成后打开保存路径"},
            {kCmdOriginals, "originalPicturesAction", u"下载无水印原图"},
            {kSeparator, nullptr, nullptr},
            {kCmdColourAlbums, "colourAlbumsAction", u"获取颜色款式相册"},
            {kCmdDescription, "descriptionPicturesAction", u"获取商品详情图"},
            {kCmdMainVideo, "mainVideoAction", u"下载主图视频"},
            {kSeparator, nullptr, nullptr},
            {kCmdTaobaoMain, "taobaoMainPicturesOnlyAction", u"只下载淘宝宝贝主图"},
            {kCmdDescOnly, "descriptionPicturesOnlyAction", u"只下载宝贝描述里的图片"},
            {kCmdYupooLarge, "yupooLargePicturesAction", u"又拍相册下载大图（不勾选为下载原图，下载原图速度更慢）"}},
           onCommand, onPopup);
  QMenu* transfer = AddPopup(bar, QStringLiteral("<导入/导出>"), "menuImportExport",
                             {{kCmdImportAddressList, "importAddressListAction", u"导入地址列表…"},
                              {kSeparator, nullptr, nullptr},
                              {kCmdImportAndDownload, "importAndDownloadAction", u"导入下载文件并开始下载"},
                              {kSeparator, nullptr, nullptr},
                              {kCmdExportDownloads, "exportDownloadsAction", u"导出下载文件"},
                              {kCmdExportThunderList, "exportThunderListAction", u"导出迅雷下载列表"}},
                             onCommand, onPopup);
  // Only the address list can be imported; the download files stay grayed.
  for (QAction* action : transfer->actions()) {
    if (action->data().toInt() != kCmdImportAddressList && !action->isSeparator()) action->setEnabled(false);
  }
  AddPopup(bar, QStringLiteral("<辅助功能>"), "menuTools", {{kCmdFileProcessing, "fileProcessingAction", u"文件处理"}},
           onCommand, onPopup);
  QAction* spacer = bar->addAction(QStringLiteral("          "));
  spacer->setObjectName(QStringLiteral("menuSpacer"));
  spacer->setEnabled(false);
  AddPopup(bar, QStringLiteral("<帮助>"), "menuHelp",
           {{kCmdManual, "manualAction", u"使用说明"},
            {kCmdConsulting, "consultingAction", u"软件咨询"},
            {kCmdFeedback, "feedbackAction", u"问题反馈"},
            {kSeparator, nullptr, nullptr},
            {kCmdAbout, "aboutAction", u"版本信息"}},
           onCommand, onPopup);
  return bar;
}

}  // namespace velkado::ui
