/*
 * Gathers picture addresses from a description document, falling back to the phone page, and
 * queues them under numbered names. Both routes fill the same list, so the loop that hands
 * pictures to the collector works the same for either. A reason noted while reading the document
 * is dropped once the phone page yields addresses.
 */
#include "download/description_pictures.h"

#include <string>
#include <vector>

#include "analysis/description_document.h"
#include "analysis/full_size_picture.h"
#include "analysis/web_address.h"
#include "core/album_pictures.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/interface_fetch.h"
#include "download/picture_collector.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kDescriptionFailed[] = u"读取商品详情失败：";
constexpr char16_t kNotADescription[] = u"回答不是商品详情";
constexpr char16_t kNoDescriptionPictures[] = u"商品详情中没有图片";
// The description of description picture i is this text followed by i.
constexpr char16_t kDescriptionPictureName[] = u"详情图_";

}  // namespace

std::u16string CollectDescriptionPictures(RunContext& context, const JobAlbum& job, PictureCollector& pictures) {
  const AppState& state = context.state;
  WindowOps& window = context.Window();
  const AlbumRecord& album = job.record;
  // Neither case counts as a failure: the status line stays untouched and the phone page is not
  // tried.
  if (context.http == nullptr || album.descriptionUrl.empty()) return {};
  const auto cameShort = [&window](std::u16string why) {
    window.SetStatusLine(why);
    return why;
  };

  // Why the document gave no picture; said only when the second route gives none either.
  std::u16string why;
  std::vector<std::u16string> found;
  const InterfaceReply reply = FetchInterfaceText(context, album.descriptionUrl, album.pageUrl);
  if (!reply.text) {
    why = kDescriptionFailed + reply.failure;
  } else if (const std::optional<std::u16string> content = DescriptionContent(*reply.text); !content) {
    why = std::u16string(kDescriptionFailed) + kNotADescription;
  } else {
    found = DescriptionPictures(*content, WebSchemeOf(album.descriptionUrl));
    if (found.empty()) why = kNoDescriptionPictures;
  }
  if (found.empty()) {
    // The phone description page is a second way to the same pictures.
    std::u16string scheme = WebSchemeOf(album.pageUrl);
    if (scheme.empty()) scheme = u"https";
    const std::u16string phonePage = GraphextAddress(album.productNumber, scheme);
    if (!phonePage.empty()) {
      const InterfaceReply second = FetchInterfaceText(context, phonePage, album.pageUrl);
      // A failed second read leaves the list empty, and its own reason is not reported.
      if (second.text) found = GraphextPictures(*second.text, scheme);
    }
  }
  if (found.empty()) {
    // Each branch above that leaves the list empty sets the reason, so this text is never empty.
    return cameShort(why);
  }
  const std::u16string referer = album.pageUrl.empty() ? std::u16string() : u"Referer: " + album.pageUrl;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!pictures.Add(OriginalPictureAddress(found[i], u""), kDescriptionPictureName + NumberText(static_cast<long long>(i + 1)), referer)) {
      // The count includes the refused picture: with 10 found and a refusal at i = 3, it is 7.
      pictures.HistoryReached(found.size() - i);
      break;
    }
    // Checked after adding, so pictures already handed over stay, and a stop still returns empty.
    if (state.downloadState == DownloadState::StopRequested) break;
  }
  return {};
}

}  // namespace velkado
