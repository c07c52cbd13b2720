#include "download/download_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/album_pictures.h"
#include "core/picture_address.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// Writes everything to `fd` (if it is open) and closes it.
bool WriteAll(int fd, std::string_view bytes) {
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

}  // namespace

bool WriteThunderList(const AlbumPictures& album, const std::u16string& path) {
  std::string bytes;
  // Thunder fetches one address per picture: the one the download would try first.
  for (const NamedPicture& picture : album.pictures) bytes += ToGbk(FirstAddress(picture.address)) + "\r\n";
  return WriteNewFile(path, bytes);
}

bool WritePictureNameLine(const std::u16string& path, const std::u16string& description, bool firstLine) {
  const std::string line = Utf16LeBytes(description + u"\r\n");
  if (firstLine) return WriteNewFile(path, "\xFF\xFE" + line);
  // Later lines go only to a file the first line made; a missing file stays missing.
  return WriteAll(::open(ToUtf8(path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC), line);
}

bool WriteNewFile(const std::u16string& path, std::string_view bytes) {
  return WriteAll(::open(ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644), bytes);
}

std::string Utf16LeBytes(const std::u16string& text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace velkado
