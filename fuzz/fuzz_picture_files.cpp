// What may become a picture's file: a reply judged as a picture (status, headers and body as they
// came), and an album folder's record of the pictures an unfinished download left whole, which
// anyone could have written and which must never name a file outside the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "download/picture_reply.h"
#include "download/unfinished_album.h"
#include "fuzz_fields.h"
#include "net/http_response.h"
#include "net/reply_header.h"

using namespace velkado;

namespace {

void JudgeReply(const std::string& input, unsigned control) {
  HttpResponse response;
  response.statusCode = 100 + static_cast<long>(control % 5) * 100 + static_cast<long>(control / 5);
  // Up to the first blank line the input is the reply's headers, the rest its body.
  const std::size_t split = input.find("\n\n");
  response.rawHeaders = FromUtf8(input.substr(0, split == std::string::npos ? 0 : split));
  response.body = split == std::string::npos ? input : input.substr(split + 2);
  (void)ReplyHeader(response, u"Content-Type");
  const std::u16string problem = PictureReplyProblem(response);
  const bool success = response.statusCode >= 200 && response.statusCode <= 299;
  if (!success && problem.empty()) fuzz::Fail("a reply that is no success was taken as a picture");
  if (success && response.body.starts_with("\xFF\xD8") && !problem.empty()) fuzz::Fail("a JPEG was refused");
  if (PictureVerdict(true, response).result == PictureResult::Saved && !problem.empty()) {
    fuzz::Fail("the verdict differs from the problem");
  }
}

void ReadRecord(const std::string& input) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("velkado_fuzz_album_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ".unfinished.kvt", std::ios::binary | std::ios::trunc)
      .write(input.data(), static_cast<std::streamsize>(input.size()));
  // A few names the record may point at, one of them a folder.
  for (const char* name : {"a.jpg", "主图_1.jpg"}) std::ofstream(folder / name) << "x";
  std::filesystem::create_directories(folder / "sub");
  for (const auto& [address, name] : ReadUnfinishedAlbum(FromUtf8(folder.string() + "/"))) {
    if (name.empty() || name == u"." || name == u".." || name.find(u'/') != std::u16string::npos) {
      fuzz::Fail("the record names a file outside the album folder");
    }
    if (!std::filesystem::is_regular_file(folder / ToUtf8(name))) fuzz::Fail("the record names no file");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    ReadRecord(input);
  } else {
    JudgeReply(input, data[0] >> 1);
  }
  return 0;
}
