// velkado-cli killed with SIGKILL at a random moment of a 30-picture download, many times over:
// counts the pictures left under their final names whose size differs from what the server sent
// (torn files), and the temporary files left behind (swept on the album's next download).
// The pictures come in pieces with short pauses, so kills land in transfers, writes and renames.
// Usage: kill_harness [RUNS] [--cli PATH]
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_store.h"
#include "core/site_index.h"
#include "support/loopback_server.h"
#include "text/code_page.h"

namespace fs = std::filesystem;
using namespace velkado;

namespace {

constexpr int kPictures = 30;
constexpr char kProductPath[] = "/item.jd.com/100012043978.html";

// Forks and runs the program as `cli address save`, with `work` as its current folder and an
// environment of just the five variables below. VELKADO_HOME is the folder where main saves the
// settings, so those must be on disk before the first call. Returns at once with the child's pid;
// the caller has to wait for it.
pid_t Spawn(const std::string& cli, const fs::path& work, const std::string& address, const fs::path& save) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string home = "HOME=" + work.string(), prog = "VELKADO_HOME=" + (work / "prog").string(),
                      data = "XDG_DATA_HOME=" + (work / "data").string();
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(home.c_str()),
                    const_cast<char*>(prog.c_str()), const_cast<char*>(data.c_str()),
                    const_cast<char*>("LANG=C.UTF-8"), nullptr};
    char* argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>(address.c_str()),
                    const_cast<char*>(save.c_str()), nullptr};
    // _exit leaves without flushing the stdio buffers or running the exit handlers that the child
    // copied from this process.
    if (::chdir(work.c_str()) != 0) ::_exit(127);
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
  }
  return pid;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 200;
  std::string cli = VELKADO_CLI_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cli") == 0 && i + 1 < argc) {
      cli = argv[++i];
    } else {
      runs = std::atoi(argv[i]);
    }
  }
  char pattern[] = "/tmp/velkado_kill_XXXXXX";
  const fs::path work = ::mkdtemp(pattern);
  fs::create_directories(work / "prog");
  {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((work / "prog").string() + "/"));
    settings.Change([](Settings& s) {
      s.downloadLimits[SITE_JD].threadCount = 5;
      // The names must come out equal to the keys of `sizes`: the count skips a file under any
      // other name, so a torn one would go unnoticed.
      s.namingRules[SITE_JD].nameBase = 0;  // 主图_N.jpg
      s.namingRules[SITE_JD].saveFlags = 0;
    });
    settings.SaveSettings();
  }

  test::LoopbackServer server;
  // A fixed seed gives the same picture sizes on every start. The kill moments come from the same
  // generator, but also depend on the measured download time.
  std::mt19937 random(12345);
  std::map<std::string, std::size_t> sizes;  // final name -> bytes sent
  std::string page = "<html><div id=\"product-intro\"><h1>kill</h1><div class=\"spec-items\"><ul>";
  for (int i = 1; i <= kPictures; ++i) {
    // From 204800 to 614399 bytes.
    const std::size_t size = 200 * 1024 + random() % (400 * 1024);
    // Served under /n0/ while the page lists the picture under /n5/, so a download gets these
    // bytes only by asking for the /n0/ path.
    const std::string target = "/n0/jfs/p" + std::to_string(i) + ".jpg";
    test::ScriptedReply reply;
    reply.pieces.push_back({test::ReplyHead(200, "OK", "Content-Type: image/jpeg\r\n", size), 0});
    // A picture of 300000 bytes goes out as four pieces of 65536 and a last one of 37856. Its
    // content is one repeated letter, since the count compares sizes and not bytes.
    for (std::size_t sent = 0; sent < size; sent += 64 * 1024) {
      reply.pieces.push_back({std::string(std::min<std::size_t>(64 * 1024, size - sent), static_cast<char>('A' + i)), 5});
    }
    server.Route(target, reply);
    sizes["主图_" + std::to_string(i) + ".jpg"] = size;
    page += "<li><img src=\"" + server.Url("/n5/jfs/p" + std::to_string(i) + ".jpg") + "\"></li>";
  }
  page += "</ul></div></div></html>";
  server.Route(kProductPath, test::HttpReply(200, "OK", page, "Content-Type: text/html\r\n"));

  // How long a whole download takes, so the kills spread over all of it.
  const fs::path probe = work / "probe";
  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  ::waitpid(Spawn(cli, work, server.Url(kProductPath), probe), &status, 0);
  const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  fs::remove_all(probe);

  std::size_t torn = 0, tornRuns = 0, whole_files = 0, leftovers = 0;
  for (int run = 0; run < runs; ++run) {
    const fs::path save = work / "save";
    const pid_t pid = Spawn(cli, work, server.Url(kProductPath), save);
    // With a whole download of 800 ms this waits 0 to 800 ms; the + 1 also keeps the divisor above
    // zero. A child that has already finished stays a zombie until waitpid, so the kill cannot hit
    // another process that took over its pid.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % (whole.count() + 1)));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // The last folder is the page's h1 text, so the two must change together; otherwise no album
    // is found and nothing is counted.
    const fs::path album = save / "京东" / "kill";
    std::size_t tornHere = 0;
    // An early kill can come before the album folder is made; such a run adds nothing to the
    // counts.
    if (fs::exists(album)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(album)) {
        const std::string name = entry.path().filename();
        if (name.front() == '.') {
          ++leftovers;
          continue;
        }
        const auto expected = sizes.find(name);
        if (expected == sizes.end()) continue;  // pic.kvt
        if (entry.file_size() == expected->second) {
          ++whole_files;
        } else {
          ++tornHere;
        }
      }
    }
    torn += tornHere;
    tornRuns += tornHere > 0 ? 1 : 0;
    // Files left here would be counted again in the next run, and its download would start on a
    // partly filled album.
    fs::remove_all(save);
  }
  std::printf("cli %s\nwhole download %lld ms; %d runs killed at random moments within it\n", cli.c_str(),
              static_cast<long long>(whole.count()), runs);
  std::printf("torn final files: %zu (in %zu runs); whole final files: %zu; temporary files left: %zu\n", torn,
              tornRuns, whole_files, leftovers);
  fs::remove_all(work);
  // Torn files alone decide the exit status; leftover temporary files are just reported.
  return torn == 0 ? 0 : 1;
}
