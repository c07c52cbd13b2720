#include "download/picture_collector.h"

#include <sys/stat.h>

#include <utility>

#include "core/picture_address.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "download/picture_file.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kNamesFileExt[] = u".txt";

}  // namespace

std::u16string PicturesFoundText(std::int32_t count) { return u"已获取到" + NumberText(count) + u"张图片信息"; }

PictureCollector::PictureCollector(const std::u16string& rootFolder, const AlbumRecord& album,
                                   const NamingRules& rules, JobCounts counts, WindowOps& window, bool perProduct)
    : record_(album), rules_(rules), counts_(counts), window_(window), perProduct_(perProduct) {
  album_.folder = rootFolder;
  names_.albumFolder = rootFolder;
}

void PictureCollector::Begin() {
  begun_ = true;
  const std::u16string folder = AlbumFolderPath(record_, rules_, perProduct_);
  // The product's folder first when the album sits in one; the job made the levels above. A
  // failure shows later as missing pictures.
  const std::size_t inner = folder.find(u'/');
  if (inner != std::u16string::npos) ::mkdir(ToUtf8(album_.folder + folder.substr(0, inner)).c_str(), 0777);
  if (!folder.empty()) album_.folder += folder + u"/";
  names_.albumFolder = album_.folder;
  ::mkdir(ToUtf8(album_.folder).c_str(), 0777);
  // Temporary files of a run that was killed: never pictures, never counted, gone now.
  RemoveLeftoverParts(album_.folder);
  history_ = ReadHistory(album_.folder);
  savedBefore_ = ReadUnfinishedAlbum(album_.folder);
}

bool PictureCollector::Add(const std::u16string& address, const std::u16string& description,
                           const std::u16string& headers, DescriptionOrigin origin) {
  PictureFacts facts;
  facts.album = record_;
  facts.description = description;
  facts.address = FirstAddress(address);  // a fallback is saved under the same name
  facts.pictureNumber = static_cast<std::int32_t>(Count()) + 1;
  facts.checkedCount = counts_.albumsInJob;
  facts.albumCount = counts_.albumsListed;
  facts.siteFolder = kJdSiteFolder;
  facts.origin = origin;
  const std::u16string name = BuildPictureName(facts, rules_);
  if (!begun_) Begin();
  const std::u16string fileName = FinalFileName(name, names_);

  // Either address of a picture names it: a history written when only the "/n0/" form was
  // fetched still stops at the same picture.
  const bool downloadedBefore =
      FirstAddress(address) == history_ || (!history_.empty() && FallbackAddress(address) == history_);
  if ((rules_.saveFlags & FLAG_SKIP_DOWNLOADED) != 0 && downloadedBefore) return false;

  // A picture an unfinished download of this album saved whole keeps its file, under the name it
  // has now (a format fix may have changed it), unless another picture of this list took that name.
  const auto kept = savedBefore_.find(FirstAddress(address));
  const bool alreadySaved = kept != savedBefore_.end() && !IsNameTaken(names_, kept->second);
  Keep({address, headers, alreadySaved ? kept->second : fileName, description, alreadySaved});

  if ((rules_.saveFlags & FLAG_NAMES_FILE) != 0) {
    // The album name is a cleaned single component (AddAlbum); only its length needs care here.
    const std::u16string path = album_.folder + FitNameBytes(record_.name, kNamesFileExt) + kNamesFileExt;
    WritePictureNameLine(path, description, Count() == 1);
  }
  return true;
}

bool PictureCollector::AddNamed(const std::u16string& address, const std::u16string& fileName,
                                const std::u16string& headers) {
  if (IsNameTaken(names_, fileName)) return false;
  TakeName(names_, fileName);
  album_.pictures.push_back({address, headers, fileName, {}, false});
  return true;
}

void PictureCollector::Keep(NamedPicture picture) {
  TakeName(names_, picture.fileName);
  album_.pictures.push_back(std::move(picture));
  window_.SetProgressLine(PicturesFoundText(static_cast<std::int32_t>(Count())));
}

void PictureCollector::HistoryReached(std::size_t skipped) {
  album_.historyReached = true;
  album_.skipped = skipped;
}

}  // namespace velkado
