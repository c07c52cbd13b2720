#include "platform/installed_files.h"

#include <filesystem>
#include <system_error>

namespace velkado {

namespace fs = std::filesystem;

std::string ExecutableFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

std::string FindManualFile(const std::string& executableFolder) {
  if (executableFolder.empty()) return {};
  for (const char* candidate : {"manual.html", "../share/doc/velkado/manual.html"}) {
    const fs::path file = fs::path(executableFolder) / candidate;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    const fs::path canonical = fs::canonical(file, error);
    if (!error) return canonical.string();
  }
  return {};
}

}  // namespace velkado
