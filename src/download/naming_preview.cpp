/*
 * Runs the real naming functions on made-up facts, so the preview follows the same rules as a
 * download.
 */
#include "download/naming_preview.h"

#include "download/naming.h"

namespace velkado {

std::u16string NamingPreview(const NamingRules& rules) {
  PictureFacts facts;
  facts.album.name = u"示例商品 蓝牙耳机";
  // Counted from 0: 2 makes ?3 give "3" and ?9 give "0003".
  facts.album.listIndex = 2;
  facts.description = u"主图3";
  facts.address = u"https://img14.360buyimg.com/n0/jfs/t1/sample.jpg";
  facts.pictureNumber = 3;
  facts.checkedCount = 12;
  facts.albumCount = 20;
  facts.siteFolder = u"京东";

  const std::u16string folder = BuildAlbumFolder(facts.album, rules);
  std::u16string path = facts.siteFolder + u"/";
  if (!folder.empty()) path += folder + u"/";
  TakenNames names;
  // The folder's length counts against the limit FinalFileName cuts to.
  names.albumFolder = path;
  return path + FinalFileName(BuildPictureName(facts, rules), names);
}

}  // namespace velkado
