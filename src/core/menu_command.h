#pragma once
// The commands of the main window's menu bar. They are named, not numbered: no file and no peer
// ever names a command (soft.dat keeps the options' bits, not the commands that flip them).
namespace velkado {

enum class MenuCommand {
  // "<登录>"
  LoginQzone,
  LoginTencentWeibo,
  LoginBaidu,
  LoginNetEase,
  LoginRenren,
  LoginYupoo,
  LoginMoko,
  LoginSinaWeibo,
  LoginTaobao,
  Login56,
  LoginHupu,
  LoginJd,
  LoginCustom,
  // "<设置>": the two dialogs, then the options of core/menu_options.h
  DownloadSettings,
  FileNameSettings,
  ThunderOnly,
  NamesFile,
  FixOrder,
  FixFormat,
  SkipDownloaded,
  OpenFolder,
  Originals,
  ColourAlbums,
  Description,
  MainVideo,
  BuyerPictures,  // "下载买家晒图": a field of the settings of its own, not an option bit
  ProductFolders,  // "按商品分文件夹": likewise
  ProductSheet,
  TaobaoMain,
  DescOnly,
  YupooLarge,
  // "<导入/导出>": "导入地址列表…" fills the address box from a file; the others are grayed and do nothing
  ImportAddressList,
  ImportAndDownload,
  ExportDownloads,
  ExportThunderList,
  // A list's products that a login or verification wall left unread, read again; and lists that
  // read every product again, whatever the save folder's record says (a check mark, for one run).
  RetryUnread,
  ReadDoneAgain,
  // A list's products that could not be read (walled ones too): their addresses to the clipboard,
  // or read again.
  CopyFailedAddresses,
  RetryFailed,
  ExportProductSheet,  // the product workbook of the albums in the grid, on demand
  // "<辅助功能>"
  FileProcessing,
  // "<帮助>"
  Manual,
  Consulting,
  Feedback,
  About,
};

}  // namespace velkado
