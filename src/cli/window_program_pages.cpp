#include "cli/window_program_pages.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "analysis/page_fetch.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

extern char** environ;

namespace velkado {
namespace {

using Clock = std::chrono::steady_clock;

// A page's document is a few megabytes at most; more is no page.
constexpr std::size_t kLongestDocument = 64u << 20;
constexpr std::size_t kLongestErrors = 1u << 20;
// How the window program starts its reason on standard error.
constexpr std::string_view kReasonStart = "velkado: ";

// Both ends close on exec: the child gets only the ends dup2 puts on 1 and 2.
bool MakePipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  return true;
}

// Reads what is there now; false once the other end is closed (or the read fails).
bool ReadAvailable(int fd, std::string& into, std::size_t most) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (into.size() < most) into.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// The window program's own words for why it read nothing: its last "velkado: " line, whatever the
// browser's helpers wrote around it.
std::u16string ReasonOf(const std::string& errors) {
  std::string reason;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    if (end == std::string::npos) end = errors.size();
    const std::string_view line(errors.data() + start, end - start);
    if (line.starts_with(kReasonStart)) reason = line.substr(kReasonStart.size());
    start = end + 1;
  }
  return FromUtf8(reason);
}

BrowserPageRead Failed(std::u16string reason) {
  BrowserPageRead read;
  read.reason = std::move(reason);
  return read;
}

}  // namespace

std::string WindowProgramBeside(const std::string& executableFolder) {
  if (executableFolder.empty()) return {};
  const std::string program = executableFolder + "/velkado";
  return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
}

WindowProgramPages::WindowProgramPages(std::string program, std::function<bool()> stopped,
                                       std::chrono::milliseconds limit)
    : program_(std::move(program)), stopped_(std::move(stopped)), limit_(limit) {}

BrowserPageRead WindowProgramPages::Read(const std::u16string& address) {
  std::lock_guard lock(readMutex_);
  if (stopped_ && stopped_()) return Failed(kNotReadStopped);
  int out[2], err[2];
  if (!MakePipe(out)) return Failed(u"无法运行 " + FromUtf8(program_));
  if (!MakePipe(err)) {
    ::close(out[0]);
    ::close(out[1]);
    return Failed(u"无法运行 " + FromUtf8(program_));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that the browser's helper processes end with it; and none of the
  // signals this program keeps blocked for its own watcher.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  const std::string page = ToUtf8(address);
  std::vector<std::string> argStore = {program_, "--read-page", page};
  std::vector<char*> argv;
  for (std::string& arg : argStore) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  // The environment goes on whole: the proxy, the display settings and a sanitizer's options.
  const int spawned = ::posix_spawn(&child, program_.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(out[0]);
    ::close(err[0]);
    return Failed(u"无法运行 " + FromUtf8(program_));
  }

  std::string document, errors;
  bool outOpen = true, errOpen = true;
  int status = 0;
  bool exited = false;
  std::u16string cut;  // why the read was cut short; empty when the child ended by itself
  const Clock::time_point deadline = Clock::now() + limit_;
  while (!exited) {
    pollfd fds[2];
    nfds_t count = 0;
    if (outOpen) fds[count++] = {out[0], POLLIN, 0};
    if (errOpen) fds[count++] = {err[0], POLLIN, 0};
    // A tenth of a second at most, to see a stop or the child's end (its helpers may hold the
    // pipes open after it has gone).
    if (count > 0) {
      ::poll(fds, count, 100);
    } else {
      ::usleep(100'000);
    }
    if (outOpen) outOpen = ReadAvailable(out[0], document, kLongestDocument + 1);
    if (errOpen) errOpen = ReadAvailable(err[0], errors, kLongestErrors);
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) {
      exited = true;
      // All it wrote is in the pipes by now.
      if (outOpen) ReadAvailable(out[0], document, kLongestDocument + 1);
      if (errOpen) ReadAvailable(err[0], errors, kLongestErrors);
      break;
    }
    if (stopped_ && stopped_()) {
      cut = kNotReadStopped;
    } else if (Clock::now() >= deadline) {
      cut = u"页面在" + NumberText(static_cast<long long>(limit_.count() / 1000)) + u"秒内没有读完";
    } else if (document.size() > kLongestDocument) {
      cut = u"浏览器交回的页面过大";
    }
    if (!cut.empty()) {
      ::kill(-child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
  }
  // Whatever of its browser's helpers is left goes with it.
  ::kill(-child, SIGKILL);
  ::close(out[0]);
  ::close(err[0]);

  if (!cut.empty()) return Failed(cut);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || document.size() > kLongestDocument) {
    std::u16string reason = ReasonOf(errors);
    return Failed(reason.empty() ? u"浏览器没有交回页面" : reason);
  }
  while (!document.empty() && (document.back() == '\n' || document.back() == '\r')) document.pop_back();
  if (document.empty()) return Failed(u"浏览器没有交回页面");
  BrowserPageRead read;
  read.read = true;
  read.document = std::move(document);
  return read;
}

}  // namespace velkado
