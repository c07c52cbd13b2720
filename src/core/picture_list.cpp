/*
 * Keeps a picture list as three parallel vectors, where one index means one picture. AppendPicture
 * adds to all three at once, which lets PictureCount go by the addresses alone.
 */
#include "core/picture_list.h"

#include "text/string_ctrl.h"

namespace velkado {

void ResetPictures(ST_PICTURELIST& pictures) {
  pictures.pictureUrls.clear();
  pictures.fileNames.clear();
  pictures.requestHeaders.clear();
}

void AppendPicture(ST_PICTURELIST& pictures, const std::u16string& url, const std::u16string& fileName,
                   const std::u16string& headers) {
  pictures.pictureUrls.push_back(url);
  pictures.fileNames.push_back(fileName);
  pictures.requestHeaders.push_back(headers);
}

std::int32_t PictureCount(const ST_PICTURELIST& pictures) {
  return static_cast<std::int32_t>(pictures.pictureUrls.size());
}

// Scans from the front, so of several equal names the lowest index is returned, and -1 when none
// matches.
std::int32_t FindFileName(const ST_PICTURELIST& pictures, const std::u16string& name) {
  for (std::size_t i = 0; i < pictures.fileNames.size(); ++i) {
    if (EqualFoldingAz(pictures.fileNames[i], name)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace velkado
