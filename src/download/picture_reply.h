#pragma once
// Whether a reply to a picture's (or the main video's) address is one: an error page must never be
// saved under a picture's name, however the server dresses it up.
#include <string>

#include "download/picture_file.h"

namespace velkado {

struct HttpResponse;

inline constexpr char16_t kNotAPicture[] = u"不是图片";

// Empty when the reply may be saved: a 2xx status and a body that a picture or video format
// explains, or at least nothing that shows it to be a page or a data reply. Otherwise why not, in
// the user's words: "服务器回答 HTTP 404" for another status, "不是图片" for a 2xx body that is
// markup, JSON, text or too short to be any picture. A picture of another format than its name
// says is a picture: the extension fix renames it later.
std::u16string PictureReplyProblem(const HttpResponse& response);

// What becomes of a picture whose last exchange ended with `response`: Saved when it was fetched
// and is a picture, Stopped when the stop ended it, else Failed with the reason.
PictureOutcome PictureVerdict(bool fetched, const HttpResponse& response);

}  // namespace velkado
