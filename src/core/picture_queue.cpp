/*
 * Fills and searches the queue of pictures, whose parallel lists grow together in AppendPicture. A
 * map from folded file name to index spares FindFileName a scan, so names changed directly in the
 * list need IndexFileNames before the next lookup.
 */
#include "core/picture_queue.h"

#include "text/text_helpers.h"

namespace velkado {

std::u16string EntryWithFallback(const std::u16string& first, const std::u16string& fallback) {
  return fallback.empty() ? first : first + kFallbackSeparator + fallback;
}

std::u16string FirstAddress(const std::u16string& entry) { return entry.substr(0, entry.find(kFallbackSeparator)); }

std::u16string FallbackAddress(const std::u16string& entry) {
  const std::size_t split = entry.find(kFallbackSeparator);
  return split == std::u16string::npos ? std::u16string() : entry.substr(split + 2);
}

// The lists and the lookups built from them must go together, or a name would lead to an index
// that no longer exists. The album folder stays as it was.
void ResetPictures(PictureQueue& pictures) {
  pictures.pictureUrls.clear();
  pictures.fileNames.clear();
  pictures.requestHeaders.clear();
  pictures.alreadySaved.clear();
  pictures.savedBefore.clear();
  pictures.nameIndex.clear();
  pictures.counterFloor.clear();
}

void AppendPicture(PictureQueue& pictures, const std::u16string& url, const std::u16string& fileName,
                   const std::u16string& headers, bool alreadySaved) {
  pictures.pictureUrls.push_back(url);
  pictures.fileNames.push_back(fileName);
  pictures.requestHeaders.push_back(headers);
  pictures.alreadySaved.push_back(alreadySaved);
  // emplace leaves an existing key alone: after "a.jpg" at 0 and "A.jpg" at 1, both names find 0.
  pictures.nameIndex.emplace(FoldAz(fileName), static_cast<std::int32_t>(pictures.fileNames.size() - 1));
}

std::int32_t PictureCount(const PictureQueue& pictures) {
  return static_cast<std::int32_t>(pictures.pictureUrls.size());
}

std::int32_t FindFileName(const PictureQueue& pictures, const std::u16string& name) {
  const auto found = pictures.nameIndex.find(FoldAz(name));
  return found == pictures.nameIndex.end() ? -1 : found->second;
}

void IndexFileNames(PictureQueue& pictures) {
  // Old keys must go first, since emplace below would not overwrite them.
  pictures.nameIndex.clear();
  pictures.counterFloor.clear();  // a renamed entry may have freed a counted name
  for (std::size_t i = 0; i < pictures.fileNames.size(); ++i)
    pictures.nameIndex.emplace(FoldAz(pictures.fileNames[i]), static_cast<std::int32_t>(i));
}

}  // namespace velkado
