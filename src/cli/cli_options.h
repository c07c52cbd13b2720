#pragma once
// The command line of velkado-cli: ADDRESS [SAVE_FOLDER], or --help, or --version.
#include <string>
#include <vector>

namespace velkado {

struct CliOptions {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::UsageError;
  std::string address;     // UTF-8 as given
  std::string saveFolder;  // empty: the folder history's newest entry, else the working folder
  std::string error;       // what was wrong, for a usage error
};

CliOptions ParseCliOptions(const std::vector<std::string>& args);

inline constexpr char kCliVersion[] = "14.05.13.01";

// The --help text.
std::string CliUsage();

}  // namespace velkado
