#pragma once
// The command line of velkado-cli: [OPTIONS] ADDRESS... [SAVE_FOLDER], or --help, or --version.
#include <string>
#include <vector>

#include "velkado_version.h"

namespace velkado {

struct CliOptions {
  enum class Action { Run, Help, Version, UsageError };
  // --browser: whether pages are read in the window program's browser. Unset: as auto, with the
  // settings' 读取方式 for product pages.
  enum class Browser { Unset, Auto, Always, Never };
  Action action = Action::UsageError;
  std::vector<std::string> addresses;   // texts naming products, UTF-8 as given, in order
  std::vector<std::string> inputFiles;  // files of addresses (-i), "-" for standard input, in order
  std::string saveFolder;  // empty: the folder history's newest entry, else the working folder
  std::string error;       // what was wrong, for a usage error
  bool onlyMain = false;   // --only-main: the product's own gallery only, for this run
  bool again = false;      // --again: products the save folder's record has as done are read again
  int pageGapMs = -1;      // --page-gap SECONDS, for this run; -1: the settings'
  int wallWaitMs = -1;     // --wall-wait SECONDS, for this run; -1: the settings'
  bool noSheet = false;    // --no-sheet: no product workbook after the download
  std::string sheetFile;   // --sheet FILE: the workbook's name, in place of the dated one
  bool reviews = false;    // --reviews: each product's buyers' pictures too, for this run
  bool productFolders = false;  // --product-folders: one folder per product, for this run
  int maxPages = -1;       // --pages N: the most pages of a list read, for this run; -1: the settings'
  Browser browser = Browser::Unset;
};

// The last of several arguments is the save folder when it names no product; with -o every
// argument is an address.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

inline constexpr char kCliVersion[] = VELKADO_VERSION;

// The --help text.
std::string CliUsage();
// The end of the --help text: the manual page and, when one was found, the user manual's file.
std::string CliSeeAlso(const std::string& manualFile);

}  // namespace velkado
