#include "platform/user_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velkado {
namespace {

namespace fs = std::filesystem;

// $variable when it is absolute (the desktop's base-directory rules ignore relative values),
// else $HOME/fallback; empty when neither is known.
fs::path BaseFolder(const char* variable, const char* fallback) {
  if (const char* xdg = std::getenv(variable); xdg && xdg[0] == '/') return xdg;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home) / fallback;
  return {};
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string UserDataFolder() {
  const fs::path base = BaseFolder("XDG_DATA_HOME", ".local/share");
  if (base.empty()) return {};
  const fs::path folder = base / "velkado";
  std::error_code error;
  fs::create_directories(folder, error);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
  return folder.string();
}

std::string DefaultCookieFilePath() {
  const std::string folder = UserDataFolder();
  return folder.empty() ? std::string() : folder + "/cookies.txt";
}

std::string ProgramFolder() {
  fs::path folder;
  std::error_code error;
  if (const char* own = std::getenv("VELKADO_HOME"); own && own[0] != '\0') {
    folder = fs::absolute(own, error);
    if (error) return {};
  } else {
    const fs::path base = BaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return {};
    folder = base / "velkado";
  }
  fs::create_directories(folder, error);
  return WithSlash(folder.lexically_normal().string());
}

std::string ThumbnailFolder() {
  const fs::path base = BaseFolder("XDG_CACHE_HOME", ".cache");
  return base.empty() ? std::string() : WithSlash((base / "velkado" / "tmp").string());
}

}  // namespace velkado
