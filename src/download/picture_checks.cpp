/*
 * Works out what saved files are from their first bytes, renames them to match, and sets their
 * times in list order. SignatureExtension is the table behind both IsPictureContent and
 * DetectPictureType. FixPictureFormats changes the names in the list, so FixPictureOrder must get
 * the list as it is afterwards, or it looks for files under their old names.
 */
#include "download/picture_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "core/album_pictures.h"
#include "download/picture_file.h"
#include "platform/file_read.h"
#include "text/code_page.h"

namespace velkado {
namespace {

constexpr std::size_t kHeadBytes = 12;  // an ISO media box: size, "ftyp", brand

// rename() that never replaces an existing file: two pictures must not collapse into one.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // These two errors mean the flag or the call is not supported; any other, such as EEXIST, is a
  // real refusal and must not reach the plain rename below, which replaces.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: look first.
  struct stat info {};
  // lstat does not follow links, so even a dangling link counts as a name in use.
  if (::lstat(to.c_str(), &info) == 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::u16string SignatureExtension(const std::string& head) {
  // Zero-filled, so a head shorter than five bytes can still be compared by index.
  unsigned char b[5] = {};
  for (std::size_t i = 0; i < 5 && i < head.size(); ++i) b[i] = static_cast<unsigned char>(head[i]);
  if (b[0] == 0xFF && b[1] == 0xD8) return u".jpg";
  if (b[0] == 0x89 && b[1] == 0x50) return u".png";
  if (b[0] == 0x47 && b[1] == 0x49 && b[2] == 0x46) return u".gif";
  if (b[0] == 0x42 && b[1] == 0x4D) return u".bmp";
  // The fifth byte separates this from .cur below: 00 00 02 00 00 is .tga, 00 00 02 00 01 is .cur.
  if (b[0] == 0 && b[1] == 0 && b[3] == 0 && b[4] == 0 && (b[2] == 0x02 || b[2] == 0x10)) return u".tga";
  if (b[0] == 0 && b[1] == 0 && b[2] == 0x01 && b[3] == 0 && b[4] == 0x01) return u".ico";
  if (b[0] == 0 && b[1] == 0 && b[2] == 0x02 && b[3] == 0 && b[4] == 0x01) return u".cur";
  if (b[0] == 0x4D && b[1] == 0x4D) return u".tiff";
  if (b[0] == 0x49 && b[1] == 0x49) return u".tiff";
  // An ISO media file (MP4): its first box is "ftyp"; the AVIF brands are pictures, not videos.
  const std::string_view bytes(head);
  // Bytes 0 to 3 hold the box size, 4 to 7 "ftyp" and 8 to 11 the brand, hence the minimum of 12.
  if (bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp" && bytes.substr(8, 4) != "avif" && bytes.substr(8, 4) != "avis") {
    return u".mp4";
  }
  return {};
}

bool IsPictureContent(const std::string& head) {
  if (head.empty()) return false;
  const std::u16string shown = SignatureExtension(head);
  if (!shown.empty() && shown != u".mp4") return true;
  const std::string_view bytes(head);
  // WebP and AVIF have no extension in the table, so they are recognised here, while
  // DetectPictureType leaves their names as they are.
  if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") return true;
  return bytes.size() >= 12 && bytes.substr(4, 4) == "ftyp" && (bytes.substr(8, 4) == "avif" || bytes.substr(8, 4) == "avis");
}

bool DetectPictureType(std::u16string& path) {
  const std::string oldPath = ToUtf8(path);
  struct stat info {};
  if (::stat(oldPath.c_str(), &info) != 0) return false;

  // The extension is what follows the last "." of the file name; a dot in a folder name is none.
  std::size_t dot = path.rfind(u'.');
  const std::size_t slash = path.rfind(u'/');
  // In "/a.b/pic" the last dot is at 2 and the last slash at 4, so the file has no extension.
  if (dot != std::u16string::npos && slash != std::u16string::npos && dot < slash) dot = std::u16string::npos;
  std::u16string rest = dot == std::u16string::npos ? path : path.substr(0, dot);
  std::u16string extension = dot == std::u16string::npos ? std::u16string() : path.substr(dot);

  std::string head;
  if (!ReadFileHead(oldPath, kHeadBytes, head)) return false;
  const std::u16string shown = SignatureExtension(head);
  // Unknown content keeps the extension it had.
  if (!shown.empty()) extension = shown;

  path = rest + extension;
  const std::string newPath = ToUtf8(path);
  // Must come before the rename: the no-replace flag would find the file's own name taken and
  // fail.
  if (newPath == oldPath) return true;
  return RenameNoReplace(oldPath, newPath);
}

void FixPictureFormats(const std::u16string& folder, std::vector<std::u16string>& fileNames) {
  for (std::u16string& entry : fileNames) {
    std::u16string path = PicturePath(folder, entry);
    DetectPictureType(path);
    if (!entry.empty() && entry[0] == u'/') {
      entry = path;  // an absolute name stays absolute
    } else {
      const std::size_t slash = path.rfind(u'/');
      entry = slash == std::u16string::npos ? path : path.substr(slash + 1);
    }
  }
}

void FixPictureOrder(const std::u16string& folder, const std::vector<std::u16string>& fileNames) {
  std::time_t t = std::time(nullptr);
  for (const std::u16string& entry : fileNames) {
    SetFileTimes(PicturePath(folder, entry), t);
    t -= 60;
  }
}

void SetFileTimes(const std::u16string& path, std::time_t seconds) {
  // Without O_CREAT a missing picture is skipped, not created as an empty file.
  const int fd = ::open(ToUtf8(path).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  if (seconds > 0) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::futimens(fd, times);
  }
  ::close(fd);
}

}  // namespace velkado
