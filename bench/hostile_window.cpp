// The window reading hostile product pages (see hostile_server.h): per page, the time from
// "获取相册" until the retrieval has ended, the status line then, the longest stall of the window
// thread meanwhile, and the window process's peak memory during the read. The pages are served
// from a child process, so their bytes are not counted as the window's memory.
// Usage: hostile_window [RUNS] [ONLY]   (ONLY: run the pages whose name holds this text)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/run_context.h"
#include "hostile_server.h"
#include "support/loopback_server.h"
#include "text/code_page.h"
#include "ui/gui_app.h"
#include "ui/main_window.h"
#include "ui/scripted_desktop.h"
#include "ui/suggestion_combo_box.h"

namespace {

namespace fs = std::filesystem;
using namespace velkado;
using Clock = std::chrono::steady_clock;

// Builds and serves the pages until killed; writes the port and the page names, a line each.
[[noreturn]] void ServePages(int out) {
  static const std::vector<bench::HostilePage> pages = bench::HostilePages();
  std::string text = std::to_string(bench::ServeHostilePages(pages)) + "\n";
  for (const bench::HostilePage& page : pages) text += page.name + "\n";
  if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
  close(out);
  for (;;) pause();
}

template <class Done>
bool Pump(Done done, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

long StatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Starts the peak resident size afresh from the present one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string only = argc > 2 ? argv[2] : "";

  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const pid_t server = fork();
  if (server == 0) {
    close(pipeFds[0]);
    ServePages(pipeFds[1]);
  }
  close(pipeFds[1]);
  std::string listing;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) listing.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  std::vector<std::string> names;
  for (std::size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1)
    names.push_back(listing.substr(start, end - start));
  if (names.size() < 2) return 1;
  const std::string port = names.front();
  names.erase(names.begin());

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("no_proxy", "127.0.0.1", 1);
  QApplication app(argc, argv);
  char pattern[] = "/tmp/velkado_hostile_window_XXXXXX";
  const fs::path home = mkdtemp(pattern);

  test::ScriptedDesktop desktop;
  ui::GuiOptions options;
  options.programFolder = FromUtf8((home / "program").string() + "/");
  options.thumbnailFolder = FromUtf8((home / "thumbs").string() + "/");
  options.service.endProcess = [](int) {};
  options.endProgram = [](int) {};
  options.desktop = &desktop;
  fs::create_directories(home / "program");
  ui::GuiApp gui(options);
  gui.Start();
  if (!Pump([&] { return gui.Window()->isVisible(); }, std::chrono::seconds(60))) return 1;

  auto* address = gui.Window()->findChild<ui::SuggestionComboBox*>(QStringLiteral("addressBox"));
  auto* folder = gui.Window()->findChild<ui::SuggestionComboBox*>(QStringLiteral("saveFolderBox"));
  auto* button = gui.Window()->findChild<QPushButton*>(QStringLiteral("getAlbumsButton"));
  auto* status = gui.Window()->findChild<QLabel*>(QStringLiteral("statusLine"));
  folder->SetText(QString::fromStdString((home / "save").string() + "/"));
  const auto& retrieval = gui.Context().state.retrievalState;

  std::printf("window shown: resident %ld KB\n\n", StatusKB("VmRSS:"));
  std::printf(
      "| page | time (s) | longest window stall (ms) | window resident at its peak during the read (MB) | status line "
      "|\n|---|---|---|---|---|\n");
  std::fflush(stdout);
  for (std::size_t p = 0; p < names.size(); ++p) {
    if (names[p].find(only) == std::string::npos) continue;
    address->SetText(QString::fromStdString("http://127.0.0.1:" + port + bench::HostilePagePath(p)));
    std::vector<double> times, stalls, peaks;
    QString said;
    for (int r = 0; r < runs; ++r) {
      status->clear();
      // A timer every 10 ms on the window thread: the gaps between its ticks are the window's stalls.
      QElapsedTimer clock;
      qint64 last = 0, worst = 0;
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
      });
      // Memory the heap kept from an earlier page counts as resident here too.
      ResetPeak();
      clock.start();
      tick.start(10);
      const auto begun = Clock::now();
      button->click();
      const bool ended = Pump([&] { return retrieval.load() != RetrievalState::Idle; }, std::chrono::seconds(10)) &&
                         Pump([&] { return retrieval.load() == RetrievalState::Idle && button->text() == QStringLiteral("获取相册"); },
                              std::chrono::seconds(60));
      tick.stop();
      if (!ended) {
        std::printf("| %s | did not end within 60 s | | | |\n", names[p].c_str());
        break;
      }
      times.push_back(std::chrono::duration<double>(Clock::now() - begun).count());
      stalls.push_back(static_cast<double>(worst));
      peaks.push_back(static_cast<double>(StatusKB("VmHWM:")) / 1024);
      said = status->text();
    }
    if (times.empty()) continue;
    std::printf("| %s | %.2f | %.0f | %.1f | %s |\n", names[p].c_str(), bench::Median(times), bench::Median(stalls),
                bench::Median(peaks), said.toStdString().c_str());
    std::fflush(stdout);
  }
  if (!desktop.Informed().isEmpty())
    std::printf("\nboxes shown: %s\n", desktop.Informed().join(QStringLiteral(" / ")).toStdString().c_str());

  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  gui.CloseWindow();
  gui.WaitIdle(std::chrono::minutes(1));
  fs::remove_all(home);
  return 0;
}
