// The window under load: the time from start to the window showing (startup_bench measures whole
// starts), the longest stall of the window thread while a 300-picture download on 15 threads
// updates the progress line, and the window process's peak memory. The shop runs in a child
// process, so its reply bodies are not counted as the window's memory.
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
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/run_context.h"
#include "core/settings_store.h"
#include "core/site_index.h"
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

constexpr int kPictures = 300;
constexpr std::size_t kPictureBytes = 150 * 1024;
constexpr int kRuns = 3;

// Serves the product page and its pictures until killed; writes the port to `portPipe`.
[[noreturn]] void ServeShop(int portPipe) {
  test::LoopbackServer server;
  std::string page = "<html><body><div id=\"product-intro\"><h1>" + ToGbk(u"压力测试相机") +
                     "</h1><div class=\"spec-items\"><ul>";
  const std::string body(kPictureBytes, 'p');
  for (int i = 0; i < kPictures; ++i) {
    const std::string name = "/jfs/p" + std::to_string(i) + ".jpg";
    server.Route("/n0" + name, test::HttpReply(200, "OK", body, "Content-Type: image/jpeg\r\n"));
    page += "<li><img src=\"" + server.Url("/n5" + name) + "\"></li>";
  }
  page += "</ul></div></div></body></html>";
  server.Route("/item.jd.com/1.html", test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n"));
  const std::uint16_t port = server.Port();
  if (write(portPipe, &port, sizeof port) != sizeof port) _exit(1);
  for (;;) pause();
}

template <class Done>
void Pump(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

long PeakKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return 1;
  const pid_t shop = fork();
  if (shop == 0) ServeShop(pipeFds[1]);
  std::uint16_t port = 0;
  if (read(pipeFds[0], &port, sizeof port) != sizeof port) return 1;

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  char pattern[] = "/tmp/velkado_window_bench_XXXXXX";
  const fs::path home = mkdtemp(pattern);
  fs::create_directories(home / "program");
  {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((home / "program").string() + "/"));
    settings.Change([](Settings& s) { s.downloadLimits[SITE_JD].threadCount = 15; });
    settings.SaveSettings();
  }

  test::ScriptedDesktop desktop;
  ui::GuiOptions options;
  options.programFolder = FromUtf8((home / "program").string() + "/");
  options.thumbnailFolder = FromUtf8((home / "thumbs").string() + "/");
  options.service.endProcess = [](int) {};
  options.endProgram = [](int) {};
  options.desktop = &desktop;
  ui::GuiApp gui(options);

  const auto started = Clock::now();
  gui.Start();
  Pump([&] { return gui.Window()->isVisible(); });
  const double startSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("start to a shown window, no service configured: %.3f s\n", startSeconds);

  auto* address = gui.Window()->findChild<ui::SuggestionComboBox*>(QStringLiteral("addressBox"));
  auto* folder = gui.Window()->findChild<ui::SuggestionComboBox*>(QStringLiteral("saveFolderBox"));
  auto* button = gui.Window()->findChild<QPushButton*>(QStringLiteral("getAlbumsButton"));
  auto* status = gui.Window()->findChild<QLabel*>(QStringLiteral("statusLine"));
  auto* progress = gui.Window()->findChild<QLabel*>(QStringLiteral("progressLine"));
  address->SetText(QStringLiteral("http://127.0.0.1:%1/item.jd.com/1.html").arg(port));

  for (int run = 1; run <= kRuns; ++run) {
    folder->SetText(QString::fromStdString((home / ("save" + std::to_string(run))).string() + "/"));
    // A timer every 10 ms on the window thread: the gaps between its ticks are the window's stalls.
    QElapsedTimer clock;
    std::vector<qint64> gaps;
    qint64 last = 0;
    int progressTexts = 0;
    QString seen;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      gaps.push_back(now - last);
      last = now;
      if (progress->text() != seen) {
        seen = progress->text();
        ++progressTexts;
      }
    });
    status->clear();
    clock.start();
    tick.start(10);
    const auto begun = Clock::now();
    button->click();
    Pump([&] { return status->text() == QStringLiteral("下载完毕"); });
    tick.stop();
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::sort(gaps.begin(), gaps.end());
    const qint64 worst = gaps.empty() ? 0 : gaps.back();
    const qint64 p99 = gaps.empty() ? 0 : gaps[gaps.size() * 99 / 100];
    const long over50 = std::count_if(gaps.begin(), gaps.end(), [](qint64 gap) { return gap > 50; });
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home / ("save" + std::to_string(run)))) {
      files += entry.path().extension() == ".jpg" ? 1 : 0;
    }
    std::printf(
        "run %d: %zu pictures in %.2f s; window thread ticks %zu, longest gap %lld ms, 99th percentile %lld ms, "
        "gaps over 50 ms: %ld; progress texts seen %d\n",
        run, files, seconds, gaps.size(), static_cast<long long>(worst), static_cast<long long>(p99), over50,
        progressTexts);
  }
  std::printf("window process peak resident memory: %ld KB\n", PeakKB());

  kill(shop, SIGTERM);
  waitpid(shop, nullptr, 0);
  gui.CloseWindow();
  gui.WaitIdle(std::chrono::minutes(1));
  fs::remove_all(home);
  return 0;
}
