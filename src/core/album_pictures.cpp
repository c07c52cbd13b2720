/*
 * Joins by plain concatenation, so a relative name needs a folder ending in "/".
 */
#include "core/album_pictures.h"

namespace velkado {

std::u16string PicturePath(const std::u16string& albumFolder, const std::u16string& fileName) {
  if (!fileName.empty() && fileName[0] == u'/') return fileName;
  return albumFolder + fileName;
}

}  // namespace velkado
