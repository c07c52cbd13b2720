#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/user_paths.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;

TEST(UserPaths, DataFolderFollowsTheDesktopRulesAndIsPrivate) {
  const fs::path base = fs::temp_directory_path() / ("velkado_paths_" + std::to_string(getpid()));
  const fs::path home = base / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);

  setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  EXPECT_EQ(UserDataFolder(), (base / "xdg" / "velkado").string());
  EXPECT_EQ(DefaultCookieFilePath(), (base / "xdg" / "velkado" / "cookies.txt").string());
  struct stat st{};
  ASSERT_EQ(stat((base / "xdg" / "velkado").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
  EXPECT_EQ(UserDataFolder(), (home / ".local" / "share" / "velkado").string());
  EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "velkado"));

  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(DefaultCookieFilePath(), "");
  fs::remove_all(base);
}

}  // namespace
}  // namespace velkado
