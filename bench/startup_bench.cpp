// Whole starts of the window: the time from the program's launch (fork) to the first paint of the
// main window with "获取相册" enabled and the run ready, median of RUNS fresh processes, once with
// no service configured and once with three service addresses that never answer (the former
// built-in placeholders on the reserved .example host).
//   startup_bench [RUNS]        (the platform is QT_QPA_PLATFORM's, offscreen when unset)
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "service/startup_exchange.h"
#include "text/code_page.h"
#include "ui/gui_app.h"
#include "ui/login_browser.h"
#include "ui/main_window.h"
#include "ui/scripted_desktop.h"

namespace {

namespace fs = std::filesystem;
using namespace velkado;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);  // one clock for every process of the machine
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Reports the first paint of the window once the run is ready and the button usable.
class ReadyPaint : public QObject {
 public:
  ReadyPaint(ui::GuiApp& gui, int reportFd) : gui_(gui), reportFd_(reportFd) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Paint && watched == gui_.Window()) {
      auto* button = gui_.Window()->findChild<QPushButton*>(QStringLiteral("getAlbumsButton"));
      if (gui_.Context().state.ready && button && button->isEnabled()) {
        reported_ = true;
        const double at = Now();
        if (write(reportFd_, &at, sizeof at) != sizeof at) _exit(3);
      }
    }
    return false;
  }

 private:
  ui::GuiApp& gui_;
  int reportFd_;
  bool reported_ = false;
};

// One start as the program starts (velkado_main), the settings in `home`; ends when killed.
[[noreturn]] void Child(int argc, char** argv, const fs::path& home, int reportFd) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LoginBrowser::PrepareEnvironment();
  QApplication app(argc, argv);
  test::ScriptedDesktop desktop;  // the clipboard address and the boxes stay out of the way
  ui::GuiOptions options;
  options.programFolder = FromUtf8((home / "program").string() + "/");
  options.thumbnailFolder = FromUtf8((home / "thumbs").string() + "/");
  options.service = ProgramServiceSettings({});
  options.service.endProcess = [](int) {};
  options.endProgram = [](int) {};
  options.desktop = &desktop;
  auto* gui = new ui::GuiApp(std::move(options));
  gui->Start();
  ReadyPaint watcher(*gui, reportFd);
  gui->Window()->installEventFilter(&watcher);
  app.exec();
  _exit(0);
}

// Median seconds from fork to the ready paint over `runs` starts; -1 when one never painted.
double MedianStart(char** argv, const fs::path& home, int runs, std::vector<double>& all) {
  for (int run = 0; run < runs; ++run) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const double forked = Now();
    const pid_t child = fork();
    if (child == 0) {
      // A fresh program image, so loading the libraries counts as it does for velkado.
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]), folder = home.string();
      execl("/proc/self/exe", argv[0], "--child", folder.c_str(), fd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    double ready = 0;
    const bool painted = read(fds[0], &ready, sizeof ready) == sizeof ready;
    close(fds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!painted) return -1;
    all.push_back(ready - forked);
  }
  std::vector<double> sorted = all;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") {
    int childArgc = 1;
    Child(childArgc, argv, argv[2], std::atoi(argv[3]));
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  unsetenv("VELKADO_SERVICE");
  char pattern[] = "/tmp/velkado_startup_bench_XXXXXX";
  const fs::path home = mkdtemp(pattern);
  fs::create_directories(home / "program");
  std::printf("platform %s, %d starts each\n", getenv("QT_QPA_PLATFORM") ? getenv("QT_QPA_PLATFORM") : "offscreen",
              runs);

  struct Mode {
    const char* name;
    const char* serviceFile;  // null: none
  };
  const Mode modes[] = {
      {"no service", nullptr},
      {"three unanswered service addresses",
       "https://cfg.velkado.example/startup/cfg.htm\n"
       "https://cfg2.velkado.example/startup/cfg.php?ch=pc\n"
       "http://www.velkado.example/startup/cfg.txt\n"},
  };
  int status = 0;
  for (const Mode& mode : modes) {
    fs::remove(home / "program" / "service.conf");
    if (mode.serviceFile) std::ofstream(home / "program" / "service.conf") << mode.serviceFile;
    std::vector<double> all;
    const double median = MedianStart(argv, home, runs, all);
    if (median < 0) {
      std::printf("%s: the window never painted ready\n", mode.name);
      status = 1;
      continue;
    }
    std::printf("%s: median %.3f s (", mode.name, median);
    for (std::size_t i = 0; i < all.size(); ++i) std::printf("%s%.3f", i ? " " : "", all[i]);
    std::printf(")\n");
  }
  fs::remove_all(home);
  return status;
}
