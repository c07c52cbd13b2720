#include "download/make_dir_tree.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/window_ops.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

bool FolderLevelThere(const std::u16string& folder) {
  const std::string path = ToUtf8(folder);
  struct stat info {};
  // Whatever bears the name counts; a file there makes the next level fail instead.
  if (::lstat(path.c_str(), &info) == 0) return true;
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

bool MakeDirTree(std::u16string& path, WindowOps& window) {
  path = TrimBlanks(path);
  if (path.empty() || path.back() != u'/') path += u'/';
  std::size_t start = path[0] == u'/' ? 1 : 0;  // the root is there
  for (;;) {
    const std::size_t slash = path.find(u'/', start);
    if (slash == std::u16string::npos || slash == 0) return true;
    const std::u16string folder = path.substr(0, slash);
    if (!FolderLevelThere(folder)) {
      window.ShowMessage(folder);
      return false;
    }
    start = slash + 1;
  }
}

}  // namespace velkado
