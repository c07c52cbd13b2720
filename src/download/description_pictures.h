#pragma once
#include <string>

namespace velkado {

class PictureCollector;
class RunContext;
struct JobAlbum;

// Hands the pictures of the album's description document to `pictures` as "详情图_1", "详情图_2" …
// A document that cannot be read, or holds no picture, is replaced by the product's phone
// description page; when that gives none either, the status line says why the document gave
// none, and the same words are returned (empty when pictures were collected).
std::u16string CollectDescriptionPictures(RunContext& context, const JobAlbum& album, PictureCollector& pictures);

}  // namespace velkado
