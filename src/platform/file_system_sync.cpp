#include "platform/file_system_sync.h"

#include <fcntl.h>
#include <unistd.h>

namespace velkado {

bool SyncFileSystemOf(const std::string& utf8Folder) {
  const int fd = ::open(utf8Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace velkado
