#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velkado {

namespace {

constexpr std::size_t kNameLimit = 255;  // bytes of one name component
constexpr char kTempEnd[] = ".XXXXXX.part";

// ".NAME.XXXXXX.part" beside the file: hidden, and a name that album folders sweep as a leftover
// of a run that was killed. NAME is cut (at a UTF-8 character start) to fit the name limit.
std::string TempPattern(const std::string& utf8Path) {
  const std::size_t slash = utf8Path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = utf8Path.substr(start);
  const std::size_t room = kNameLimit - 1 - (sizeof kTempEnd - 1);
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return utf8Path.substr(0, start) + "." + name + kTempEnd;
}

}  // namespace

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, mode_t mode) {
  // mkostemps picks a name no other writer uses at the same moment.
  std::string pattern = TempPattern(utf8Path);
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkostemps(temp.data(), static_cast<int>(std::string_view(".part").size()), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (!(n < 0 && errno == EINTR)) ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.data(), utf8Path.c_str()) == 0;
  if (!ok) ::unlink(temp.data());
  return ok;
}

}  // namespace velkado
