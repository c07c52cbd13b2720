#include "cli/cli_run.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "analysis/address_list_text.h"
#include "cli/cli_options.h"
#include "cli/run_summary.h"
#include "cli/stop_signals.h"
#include "cli/terminal_window.h"
#include "cli/window_program_pages.h"
#include "core/logic_threads.h"
#include "core/run_context.h"
#include "core/save_folder.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "platform/atomic_file.h"
#include "platform/installed_files.h"
#include "platform/user_paths.h"
#include "service/service_config.h"
#include "session/session.h"
#include "text/code_page.h"

namespace velkado {
namespace {

// All of standard input, as a list file's text.
std::u16string StandardInputText() {
  std::string bytes;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, got);
  return AddressListText(bytes);
}

// What the address box would hold: every argument and every input file, one after the other on
// lines of their own. None when an input file cannot be read.
std::optional<std::u16string> AddressText(const CliOptions& options, std::FILE* err) {
  std::u16string text;
  for (const std::string& address : options.addresses) {
    if (!text.empty()) text += u"\n";
    text += FromUtf8(address);
  }
  for (const std::string& file : options.inputFiles) {
    std::optional<std::u16string> listed = file == "-" ? StandardInputText() : ReadAddressListFile(file);
    if (!listed) {
      std::fprintf(err, "velkado-cli: cannot read %s\n", file.c_str());
      return std::nullopt;
    }
    if (!text.empty()) text += u"\n";
    text += *listed;
  }
  return text;
}

// "YYYYMMDD-HHMMSS", local time, for a file name.
std::string FileTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char buffer[32] = {};
  if (localtime_r(&now, &local) == nullptr) return "0";
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// The products a wall left unread go into a list file in the site folder, and standard error says
// how to go on once the wall is passed.
void WriteUnreadList(const std::vector<std::u16string>& unread, std::u16string saveFolder, std::FILE* err) {
  if (!saveFolder.empty() && saveFolder.back() != u'/') saveFolder += u'/';
  const std::string path = ToUtf8(saveFolder + kJdSiteFolder) + "未完成商品-" + FileTimeStamp() + ".txt";
  std::string lines;
  for (const std::u16string& address : unread) lines += ToUtf8(address) + "\n";
  std::fprintf(err, "京东要求登录或验证，%zu个商品未读取。\n", unread.size());
  if (WriteFileAtomically(path, lines)) {
    std::fprintf(err, "未读取的商品已写入 %s\n", path.c_str());
    std::fprintf(err, "请在 Velkado 窗口中用菜单“登录 → 京东”登录或完成验证，然后运行：velkado-cli -i '%s' '%s'\n",
                 path.c_str(), ToUtf8(saveFolder).c_str());
  } else {
    std::fprintf(err, "velkado-cli: cannot write %s; the products not read:\n%s", path.c_str(), lines.c_str());
  }
}

// The settings' reading choice that --browser stands for; -1 leaves the settings' own.
std::int32_t BrowserReadingOf(CliOptions::Browser browser) {
  switch (browser) {
    case CliOptions::Browser::Auto:
      return static_cast<std::int32_t>(BrowserReading::Auto);
    case CliOptions::Browser::Always:
      return static_cast<std::int32_t>(BrowserReading::Always);
    case CliOptions::Browser::Never:
      return static_cast<std::int32_t>(BrowserReading::Never);
    case CliOptions::Browser::Unset:
      break;
  }
  return -1;
}

// Runs what the window runs when the addresses are pasted and "获取相册" pressed: the retrieval, and
// the download it starts by itself; a list ends with its summary. `windowProgram`, when not empty,
// reads pages in the browser.
int Retrieve(const std::u16string& addresses, const CliOptions& options, const std::u16string& programFolder,
             const std::u16string& workingFolder, const std::string& windowProgram, std::FILE* out, std::FILE* err) {
  // Before any thread of the run starts, so that every one of them leaves the signals to it.
  StopSignals signals;
  CookieStore cookies(DefaultCookieFilePath());
  HttpClient client(cookies);
  std::unique_ptr<WindowProgramPages> browser;  // outlives the context that points to it
  RunContext context(&client);
  AppState& state = context.state;
  if (!windowProgram.empty()) {
    // A stop ends the page being read at once: its browser is ended with it.
    browser = std::make_unique<WindowProgramPages>(windowProgram, [&state, &signals] {
      return signals.Received() != 0 || state.retrievalState == RetrievalState::StopRequested ||
             state.downloadState == DownloadState::StopRequested;
    });
    context.browserPages = browser.get();
  }
  state.browserReadingForRun = BrowserReadingOf(options.browser);
  state.programFolder = programFolder;
  state.settings.LoadSettings(programFolder);
  state.ready = true;  // no start-up exchange here
  state.onlyMainPictures = options.onlyMain;
  state.readDoneAgain = options.again;
  state.pageGapMs = options.pageGapMs;
  state.wallWaitMs = options.wallWaitMs;
  state.buyerPicturesForRun = options.reviews;
  state.productFoldersForRun = options.productFolders;
  state.maxPagesForRun = options.maxPages;
  // The terminal writes its workbook unless told not to, whatever the window's option says.
  state.sheet.mode = options.noSheet ? SheetChoice::Mode::Never : SheetChoice::Mode::Always;
  if (!options.sheetFile.empty()) {
    state.sheet.file = FromUtf8(options.sheetFile);
    if (state.sheet.file.front() != u'/') state.sheet.file = workingFolder + state.sheet.file;
  }

  TerminalWindow window(context, out, err, ::isatty(::fileno(out)) == 1);
  context.AttachWindow(window);
  LogicThreads threads;
  Session session(context, threads);
  // A list's pictures download while its next pages are read.
  session.OverlapListDownloads(true);
  // A folder named on the command line is a choice, kept in the history as the window keeps one.
  std::u16string named = FromUtf8(options.saveFolder);
  if (!named.empty()) {
    // The history is shared with the window, which cannot know this working folder.
    if (named.front() != u'/') named = workingFolder + named;
    if (named.back() != u'/') named += u'/';
    RecordSaveFolder(state.settings, named);
  }
  session.SetSaveFolder(named.empty() ? DefaultSaveFolder(state.settings, workingFolder) : named);

  // SIGINT and SIGTERM stop the run as "终止下载" does: the workers end, their temporary files
  // go, and the job ends with its summary before the program exits with 128 + the signal.
  signals.Watch([&session] { session.Stop(); });
  session.StartRetrieval(addresses);
  threads.WaitNone();
  context.liveWorkers.WaitNone(std::chrono::minutes(10));
  const RunTally tally = TallyOfRun(context, window.JobEnded());
  // One product says all there is to say on its way; a list is summed up.
  if (tally.products.listed > 1) {
    for (const std::u16string& line : SummaryLines(tally)) std::fprintf(out, "%s\n", ToUtf8(line).c_str());
    std::fflush(out);
  }
  if (!tally.unread.empty()) WriteUnreadList(tally.unread, session.SaveFolder(), err);
  if (signals.Received() != 0) return 128 + signals.Received();
  return ExitStatusOf(tally);
}

// velkado-cli runs no start-up exchange; it tells which service the window would ask.
void PrintServiceAddresses(std::FILE* out) {
  const std::vector<std::u16string> addresses = ConfiguredServiceAddresses(FromUtf8(ProgramFolder()));
  std::string line = "service:";
  for (const std::u16string& address : addresses) line += " " + ToUtf8(address);
  if (addresses.empty()) line += " none";
  std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  const CliOptions options = ParseCliOptions(args);
  switch (options.action) {
    case CliOptions::Action::Help:
      std::fputs((CliUsage() + CliSeeAlso(FindManualFile(ExecutableFolder()))).c_str(), out);
      return 0;
    case CliOptions::Action::Version:
      std::fprintf(out, "velkado-cli %s\n", kCliVersion);
      PrintServiceAddresses(out);
      return 0;
    case CliOptions::Action::UsageError:
      std::fprintf(err, "velkado-cli: %s\nTry 'velkado-cli --help'.\n", options.error.c_str());
      return 2;
    case CliOptions::Action::Run:
      break;
  }
  std::error_code error;
  const std::filesystem::path working = std::filesystem::current_path(error);
  if (error) {
    std::fprintf(err, "velkado-cli: no working folder: %s\n", error.message().c_str());
    return 1;
  }
  std::string folder = working.string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  // The window's settings apply here too: both keep them in the program folder.
  const std::string programFolder = ProgramFolder();
  if (programFolder.empty()) {
    std::fprintf(err, "velkado-cli: no folder for the settings: set HOME or VELKADO_HOME\n");
    return 1;
  }
  // The window program installed beside this one reads pages in its browser, unless told not to.
  std::string windowProgram;
  if (options.browser != CliOptions::Browser::Never) {
    const std::string executableFolder = ExecutableFolder();
    windowProgram = WindowProgramBeside(executableFolder);
    if (windowProgram.empty() && options.browser == CliOptions::Browser::Always) {
      std::fprintf(err,
                   "velkado-cli: --browser always needs the window program velkado beside velkado-cli (%s/velkado), "
                   "which is not there\n",
                   executableFolder.c_str());
      return 1;
    }
  }
  const std::optional<std::u16string> addresses = AddressText(options, err);
  if (!addresses) return 2;
  return Retrieve(*addresses, options, FromUtf8(programFolder), FromUtf8(folder), windowProgram, out, err);
}

}  // namespace velkado
