#include "download/add_picture.h"

#include <sys/stat.h>

#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/run_context.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/download_history.h"
#include "download/download_lists.h"
#include "download/picture_file.h"
#include "download/unfinished_album.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kNamesFileExt[] = u".txt";

// A history match ends the album's listing, but a stop the user asked for stays a stop.
void MarkListComplete(std::atomic<DownloadState>& downloadState) {
  DownloadState seen = downloadState.load();
  while (seen != DownloadState::StopRequested && !downloadState.compare_exchange_weak(seen, DownloadState::ListComplete)) {
  }
}

}  // namespace

std::u16string PicturesFoundText(std::int32_t count) { return u"已获取到" + NumberText(count) + u"张图片信息"; }

void AddPicture(RunContext& context, const std::u16string& address, const std::u16string& description,
                const std::u16string& headerText, std::int32_t albumIndex) {
  AddPicture(context, address, description, headerText, albumIndex, DescriptionOrigin::Page);
}

void AddPicture(RunContext& context, const std::u16string& address, const std::u16string& description,
                const std::u16string& headerText, std::int32_t albumIndex, DescriptionOrigin origin) {
  AppState& state = context.state;
  PictureQueue& pictures = context.pictures;
  const NamingRules rules = state.settings.NamingRulesOf(SITE_JD);

  PictureFacts facts;
  facts.album = AlbumAt(state.albumList, albumIndex);
  facts.description = description;
  facts.address = FirstAddress(address);  // a fallback is saved under the same name
  facts.pictureNumber = PictureCount(pictures) + 1;
  facts.checkedCount = state.albumList.checkedCount;
  facts.albumCount = AlbumCount(state.albumList);
  facts.siteFolder = kJdSiteFolder;
  facts.origin = origin;
  const std::u16string name = BuildPictureName(facts, rules);

  if (pictures.pictureUrls.empty()) {
    const std::u16string folder = BuildAlbumFolder(facts.album, rules);
    if (!folder.empty()) pictures.albumFolder += folder + u"/";
    // One level: the job made the levels above. A failure shows later as missing pictures.
    ::mkdir(ToUtf8(pictures.albumFolder).c_str(), 0777);
    // Temporary files of a run that was killed: never pictures, never counted, gone now.
    RemoveLeftoverParts(pictures.albumFolder);
    state.historyUrl = ReadHistory(pictures.albumFolder);
    pictures.savedBefore = ReadUnfinishedAlbum(pictures.albumFolder);
  }

  const std::u16string fileName = FinalFileName(name, pictures);

  // Either address of a picture names it: a history written when only the "/n0/" form was
  // fetched still stops at the same picture.
  const bool downloadedBefore = FirstAddress(address) == state.historyUrl ||
                                (!state.historyUrl.empty() && FallbackAddress(address) == state.historyUrl);
  if ((rules.saveFlags & FLAG_SKIP_DOWNLOADED) != 0 && downloadedBefore) {
    MarkListComplete(state.downloadState);
    return;
  }

  // A picture an unfinished download of this album saved whole keeps its file, under the name it
  // has now (a format fix may have changed it), unless another picture of this list took that name.
  const auto kept = pictures.savedBefore.find(FirstAddress(address));
  const bool alreadySaved = kept != pictures.savedBefore.end() && FindFileName(pictures, kept->second) < 0;
  AppendPicture(pictures, address, alreadySaved ? kept->second : fileName, headerText, alreadySaved);
  const std::int32_t count = PictureCount(pictures);
  context.Window().SetProgressLine(PicturesFoundText(count));

  if ((rules.saveFlags & FLAG_NAMES_FILE) != 0) {
    // The album name is a cleaned single component (AddAlbum); only its length needs care here.
    const std::u16string path = pictures.albumFolder + FitNameBytes(facts.album.name, kNamesFileExt) + kNamesFileExt;
    WritePictureNameLine(path, description, count == 1);
  }
}

}  // namespace velkado
