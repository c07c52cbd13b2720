#include "download/buyer_pictures.h"

#include <optional>
#include <unordered_set>
#include <vector>

#include "analysis/buyer_pictures_list.h"
#include "analysis/full_size_picture.h"
#include "analysis/web_address.h"
#include "core/album_pictures.h"
#include "core/picture_address.h"
#include "core/picture_sets.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/window_ops.h"
#include "download/interface_fetch.h"
#include "download/picture_collector.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kBuyerPicturesFailed[] = u"读取买家晒图失败：";
constexpr char16_t kNotAPictureList[] = u"回答不是晒图列表";
constexpr char16_t kNoBuyerPictures[] = u"没有买家晒图";

}  // namespace

std::u16string CollectBuyerPictures(RunContext& context, const JobAlbum& job, PictureCollector& pictures) {
  const AppState& state = context.state;
  const AlbumRecord& album = job.record;
  if (context.http == nullptr) return {};
  const auto cameShort = [&context](std::u16string why) {
    context.Window().SetStatusLine(why);
    return why;
  };

  std::u16string scheme = WebSchemeOf(album.pageUrl);
  if (scheme.empty()) scheme = u"https";
  const bool originals = (state.settings.NamingRulesOf(SITE_JD).saveFlags & FLAG_NO_ORIGINALS) == 0;
  const std::u16string referer = album.pageUrl.empty() ? std::u16string() : u"Referer: " + album.pageUrl;
  const int mostPages = MaxPagesOfRun(state);
  std::unordered_set<std::u16string> seen;  // a picture a later page repeats is one picture
  std::size_t added = 0;
  for (int page = 1; page <= mostPages; ++page) {
    const std::u16string request = BuyerPicturesRequest(album.productNumber, page, scheme);
    if (request.empty()) break;
    const InterfaceReply reply = FetchInterfaceText(context, request, album.pageUrl);
    if (!reply.text) return cameShort(kBuyerPicturesFailed + reply.failure);
    const std::optional<std::vector<std::u16string>> found = BuyerPicturesOfReply(*reply.text, scheme);
    if (!found) return cameShort(std::u16string(kBuyerPicturesFailed) + kNotAPictureList);
    if (found->empty()) break;  // past the last page
    for (std::size_t i = 0; i < found->size(); ++i) {
      if (!seen.insert((*found)[i]).second) continue;
      const FullSizePicture fetch = FullSizePictureOf((*found)[i], scheme, originals);
      ++added;
      if (!pictures.Add(EntryWithFallback(fetch.first, fetch.fallback), kBuyerPictureName + NumberText(static_cast<long long>(added)),
                        referer)) {
        // The history's picture and the rest of this page are there from an earlier download.
        pictures.HistoryReached(found->size() - i);
        return {};
      }
    }
    if (state.downloadState == DownloadState::StopRequested) return {};
  }
  if (added == 0) return cameShort(kNoBuyerPictures);
  return {};
}

}  // namespace velkado
