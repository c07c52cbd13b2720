#include "platform/file_read.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velkado {

bool ReadFileHead(const std::string& utf8Path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  // Room for what the file holds now (a little more, should it grow), not for the most it may
  // give: a cap of many megabytes must not cost that much memory for a small file.
  const std::size_t sized = static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 4096;
  bytes.resize(std::min(maxBytes, sized));
  std::size_t done = 0;
  while (done < maxBytes) {
    if (done == bytes.size()) bytes.resize(std::min(maxBytes, 2 * bytes.size()));
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of file; a read error keeps what came before it
    }
  }
  bytes.resize(done);
  ::close(fd);
  return true;
}

}  // namespace velkado
