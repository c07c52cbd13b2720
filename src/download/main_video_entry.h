#pragma once
#include <string>

namespace velkado {

class PictureCollector;
class RunContext;
struct JobAlbum;

// Asks JD where the album's main video plays from (the play-address interface, else the older
// video_v3 one) and hands it to `pictures` as "主图视频.mp4" after the album's pictures (whose
// folder it shares). When neither gives an address it says why on the status line and returns it;
// the album's pictures are not affected.
std::u16string CollectMainVideo(RunContext& context, const JobAlbum& album, PictureCollector& pictures);

}  // namespace velkado
