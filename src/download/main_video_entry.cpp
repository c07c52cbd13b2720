#include "download/main_video_entry.h"

#include <string>

#include "analysis/main_video.h"
#include "analysis/web_address.h"
#include "core/album_list.h"
#include "core/picture_queue.h"
#include "core/run_context.h"
#include "core/window_ops.h"
#include "download/interface_fetch.h"

namespace velkado {
namespace {

constexpr char16_t kNoPlayAddress[] = u"读取主图视频地址失败：";
constexpr char16_t kReplyWithoutAddress[] = u"回答中没有视频地址";

}  // namespace

std::u16string QueueMainVideo(RunContext& context, std::int32_t albumIndex) {
  const AlbumRecord album = AlbumAt(context.state.albumList, albumIndex);
  PictureQueue& pictures = context.pictures;
  if (context.http == nullptr || album.mainVideoId.empty()) return {};
  if (FindFileName(pictures, kMainVideoFileName) >= 0) return {};  // a picture took the name
  const auto cameShort = [&context](std::u16string why) {
    context.Window().SetStatusLine(why);
    return why;
  };

  std::u16string scheme = WebSchemeOf(album.pageUrl);
  if (scheme.empty()) scheme = u"https";
  const InterfaceReply reply = FetchInterfaceText(*context.http, PlayAddressRequest(album.mainVideoId, scheme), album.pageUrl);
  if (!reply.text) {
    return cameShort(kNoPlayAddress + reply.failure);
  }
  const std::u16string address = PlayAddressOfReply(*reply.text, scheme);
  if (address.empty()) {
    return cameShort(std::u16string(kNoPlayAddress) + kReplyWithoutAddress);
  }
  const std::u16string referer = album.pageUrl.empty() ? std::u16string() : u"Referer: " + album.pageUrl;
  AppendPicture(pictures, address, kMainVideoFileName, referer);
  return {};
}

}  // namespace velkado
