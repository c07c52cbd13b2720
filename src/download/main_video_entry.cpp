#include "download/main_video_entry.h"

#include <string>

#include "analysis/main_video.h"
#include "analysis/web_address.h"
#include "core/album_pictures.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/interface_fetch.h"
#include "download/picture_collector.h"

namespace velkado {
namespace {

constexpr char16_t kNoPlayAddress[] = u"读取主图视频地址失败：";
constexpr char16_t kReplyWithoutAddress[] = u"回答中没有视频地址";

}  // namespace

std::u16string CollectMainVideo(RunContext& context, const JobAlbum& job, PictureCollector& pictures) {
  const AlbumRecord& album = job.record;
  if (context.http == nullptr || album.mainVideoId.empty()) return {};
  if (pictures.HasName(kMainVideoFileName)) return {};  // a picture took the name
  const auto cameShort = [&context](std::u16string why) {
    context.Window().SetStatusLine(why);
    return why;
  };

  std::u16string scheme = WebSchemeOf(album.pageUrl);
  if (scheme.empty()) scheme = u"https";
  const auto playAddressOf = [&] { return FetchInterfaceText(context, PlayAddressRequest(album.mainVideoId, scheme), album.pageUrl); };
  // The browser's page may have named where the video plays from already.
  const bool given = HasWebScheme(album.mainVideoId);
  const InterfaceReply reply = given ? InterfaceReply{} : playAddressOf();
  std::u16string address = given ? album.mainVideoId : reply.text ? PlayAddressOfReply(*reply.text, scheme) : std::u16string();
  if (address.empty()) {
    // Videos of older pages may be known to the older interface alone.
    const InterfaceReply older =
        FetchInterfaceText(context, OlderPlayAddressRequest(album.mainVideoId, scheme), album.pageUrl);
    if (older.text) address = OlderPlayAddressOfReply(*older.text, scheme);
  }
  if (address.empty()) {
    // The newer interface's reason: the older one is only a second try.
    return cameShort(kNoPlayAddress + (reply.text ? std::u16string(kReplyWithoutAddress) : reply.failure));
  }
  const std::u16string referer = album.pageUrl.empty() ? std::u16string() : u"Referer: " + album.pageUrl;
  pictures.AddNamed(address, kMainVideoFileName, referer);
  return {};
}

}  // namespace velkado
