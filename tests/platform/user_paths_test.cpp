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

TEST(UserPaths, ProgramAndThumbnailFoldersFollowTheirVariables) {
  const fs::path base = fs::temp_directory_path() / ("velkado_prog_" + std::to_string(getpid()));
  const fs::path home = base / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_CACHE_HOME");
  unsetenv("VELKADO_HOME");

  struct Case {
    const char* name;
    const char* variable;  // set to `value` for this case, unset afterwards
    std::string value;
    std::string program;
  };
  const Case cases[] = {
      {"home default", nullptr, "", (home / ".config" / "velkado").string() + "/"},
      {"config home", "XDG_CONFIG_HOME", (base / "cfg").string(), (base / "cfg" / "velkado").string() + "/"},
      {"relative config home ignored", "XDG_CONFIG_HOME", "cfg", (home / ".config" / "velkado").string() + "/"},
      {"own folder wins", "VELKADO_HOME", (base / "own/").string(), (base / "own").string() + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.variable) setenv(c.variable, c.value.c_str(), 1);
    EXPECT_EQ(ProgramFolder(), c.program);
    EXPECT_TRUE(fs::is_directory(c.program));
    if (c.variable) unsetenv(c.variable);
  }

  EXPECT_EQ(ThumbnailFolder(), (home / ".cache" / "velkado" / "tmp").string() + "/");
  setenv("XDG_CACHE_HOME", (base / "cache").c_str(), 1);
  EXPECT_EQ(ThumbnailFolder(), (base / "cache" / "velkado" / "tmp").string() + "/");
  unsetenv("XDG_CACHE_HOME");

  unsetenv("HOME");
  EXPECT_EQ(ProgramFolder(), "");
  EXPECT_EQ(ThumbnailFolder(), "");
  fs::remove_all(base);
}

}  // namespace
}  // namespace velkado
