#include "platform/atomic_file.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velkado {

bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, mode_t mode) {
  // mkostemp picks a name no other writer uses at the same moment.
  std::string pattern = utf8Path + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<std::size_t>(n);
    else ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.data(), utf8Path.c_str()) == 0;
  if (!ok) ::unlink(temp.data());
  return ok;
}

}  // namespace velkado
