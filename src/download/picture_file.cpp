/*
 * Carries a picture's file from its temporary name to its final one. PartPath names the file the
 * fetch writes, and FinishPicture renames or deletes it. RemoveLeftoverParts finds interrupted
 * ones through IsPartName, which must keep matching what PartPath builds.
 */
#include "download/picture_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "download/download_failure.h"
#include "download/naming.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr char16_t kPartEnd[] = u".part";

}  // namespace

std::u16string PartPath(const std::u16string& finalPath, std::size_t index) {
  const std::size_t slash = finalPath.rfind(u'/');
  const std::size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  const std::u16string folder = finalPath.substr(0, start);
  const std::u16string name = finalPath.substr(start);
  const std::u16string whole = u"." + name + kPartEnd;
  if (Utf8Length(whole) <= kMaxNameBytes) return folder + whole;
  // Index 12 gives ".NAME~12.part"; the leading dot is passed along with the tail because it takes
  // up a byte too.
  const std::u16string tail = u"~" + NumberText(static_cast<long long>(index)) + kPartEnd;
  return folder + u"." + FitNameBytes(name, u"." + tail) + tail;
}

bool IsPartName(std::string_view utf8Name) {
  // At least one byte must stand between the dot and the ending: ".a.part" has 7 bytes and passes,
  // "..part" has 6 and does not.
  return utf8Name.size() > 6 && utf8Name.front() == '.' && utf8Name.ends_with(".part");
}

void RemoveLeftoverParts(const std::u16string& folder) {
  const std::string path = ToUtf8(folder);
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsPartName(entry->d_name)) continue;
    struct stat info {};
    // A link or a folder with such a name stays, as only regular files are deleted.
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(dir);
}

PictureOutcome FinishPicture(const PictureOutcome& verdict, const std::u16string& partPath,
                             const std::u16string& finalPath) {
  const std::string part = ToUtf8(partPath);
  if (verdict.result == PictureResult::Saved) {
    if (std::rename(part.c_str(), ToUtf8(finalPath).c_str()) == 0) return verdict;
    // Kept before the unlink, which may overwrite errno.
    const int error = errno;
    ::unlink(part.c_str());
    return {PictureResult::Failed, SaveFailureText(error)};
  }
  ::unlink(part.c_str());  // an error page, or what a failed write left
  return verdict;
}

}  // namespace velkado
