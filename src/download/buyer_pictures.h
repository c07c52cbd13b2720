#pragma once
#include <string>

namespace velkado {

class PictureCollector;
class RunContext;
struct JobAlbum;

// Hands the buyers' pictures of the album's product to `pictures` as "晒图_1", "晒图_2" … at full
// size, reading JD's list page by page (each a page read) until a page is empty or the run's most
// pages were read. A page that is refused or is no list ends the reading: the status line says
// why, the pictures of the pages before stay, and the same words are returned (else empty).
std::u16string CollectBuyerPictures(RunContext& context, const JobAlbum& album, PictureCollector& pictures);

}  // namespace velkado
