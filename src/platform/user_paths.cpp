#include "platform/user_paths.h"

#include <filesystem>
#include <system_error>

#include <cstdlib>

namespace velkado {

std::string UserDataFolder() {
  std::filesystem::path base;
  // Only absolute values count, as the desktop's base-directory rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    return {};
  }
  const std::filesystem::path folder = base / "velkado";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
  return folder.string();
}

std::string DefaultCookieFilePath() {
  const std::string folder = UserDataFolder();
  return folder.empty() ? std::string() : folder + "/cookies.txt";
}

}  // namespace velkado
