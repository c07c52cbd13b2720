// The login browser's cost: the window process's memory before and after the first login dialog
// opens (WebEngine's helper processes counted on their own), and the time from the login command
// to the login page loaded in the dialog, on a loopback login site; the first opening (WebEngine
// starting) and later ones (a dialog replacing the last) apart.
#include <unistd.h>

#include <QApplication>
#include <QWebEngineView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/loopback_server.h"
#include "text/code_page.h"
#include "ui/gui_app.h"
#include "ui/login_browser.h"
#include "ui/login_dialog.h"
#include "ui/main_window.h"
#include "ui/scripted_desktop.h"

namespace {

namespace fs = std::filesystem;
using namespace velkado;
using Clock = std::chrono::steady_clock;

constexpr int kLaterOpenings = 5;

// A field of /proc/<pid>/status in KB.
long StatusKB(const fs::path& status, const char* field) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

struct Helpers {
  int count = 0;
  long rssKB = 0;
  long peakKB = 0;
};

// This program's descendants: WebEngine's helper processes (the zygote forks the renderers).
Helpers HelperProcesses() {
  std::map<long, long> parents;
  std::error_code error;  // processes come and go while the folder is read
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") == std::string::npos)
      parents[std::stol(name)] = StatusKB(entry.path() / "status", "PPid:");
  }
  Helpers helpers;
  for (const auto& [pid, parent] : parents) {
    long up = parent;
    for (int depth = 0; depth < 8 && up > 1 && up != getpid(); ++depth) up = parents.count(up) ? parents[up] : 0;
    if (up != getpid()) continue;
    const fs::path status = fs::path("/proc") / std::to_string(pid) / "status";
    ++helpers.count;
    helpers.rssKB += StatusKB(status, "VmRSS:");
    helpers.peakKB += StatusKB(status, "VmHWM:");
  }
  return helpers;
}

bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// The login command's time until the page has loaded in the dialog, in ms; negative on failure.
double OpenLogin(ui::MainWindow& window, const QUrl& page) {
  const auto started = Clock::now();
  window.OpenLoginPage(page);
  bool loaded = false;
  QObject::connect(window.CurrentLoginDialog()->Browser(), &QWebEngineView::loadFinished, window.CurrentLoginDialog(),
                   [&loaded](bool ok) { loaded = ok; });
  if (!Pump([&] { return loaded; })) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LoginBrowser::PrepareEnvironment();
  QApplication app(argc, argv);

  const fs::path home = fs::temp_directory_path() / ("velkado-login-bench-" + std::to_string(getpid()));
  fs::create_directories(home / "program");
  test::LoopbackServer site;
  site.Route("/login", test::HttpReply(200, "OK",
                                       "<html><head><title>login</title></head><body><form method='post' "
                                       "action='/signin'><input name='user'><input type='password' name='pw'>"
                                       "<button>登录</button></form></body></html>",
                                       "Content-Type: text/html; charset=utf-8\r\n"));

  test::ScriptedDesktop desktop;
  ui::GuiOptions options;
  options.programFolder = FromUtf8((home / "program").string() + "/");
  options.thumbnailFolder = FromUtf8((home / "thumbs").string() + "/");
  options.cookieFile = (home / "cookies.txt").string();
  options.browserFolder = (home / "browser").string();
  options.service.endProcess = [](int) {};
  options.endProgram = [](int) {};
  options.desktop = &desktop;
  int status = 0;
  {
    ui::GuiApp gui(options);
    gui.Start();
    Pump([&] { return gui.Window()->isVisible(); });
    const fs::path self = "/proc/self/status";
    const long rssBefore = StatusKB(self, "VmRSS:"), peakBefore = StatusKB(self, "VmHWM:");
    std::printf("window shown, no login yet: resident %ld KB, peak %ld KB, WebEngine processes %d\n", rssBefore,
                peakBefore, HelperProcesses().count);

    const QUrl page(QString::fromStdString(site.Url("/login")));
    const double first = OpenLogin(*gui.Window(), page);
    const Helpers helpers = HelperProcesses();
    std::printf("first login command to page loaded: %.0f ms\n", first);
    std::printf("after it: window process resident %ld KB, peak %ld KB; WebEngine processes %d, resident %ld KB, "
                "peak %ld KB (summed)\n",
                StatusKB(self, "VmRSS:"), StatusKB(self, "VmHWM:"), helpers.count, helpers.rssKB, helpers.peakKB);
    double total = 0, worst = 0;
    for (int i = 0; i < kLaterOpenings; ++i) {
      const double ms = OpenLogin(*gui.Window(), page);
      if (ms < 0) status = 1;
      total += ms;
      worst = std::max(worst, ms);
    }
    std::printf("later login commands (the dialog replaced), %d times: mean %.0f ms, worst %.0f ms\n", kLaterOpenings,
                total / kLaterOpenings, worst);
    const Helpers after = HelperProcesses();
    std::printf("at the end: window process peak %ld KB; WebEngine processes %d, resident %ld KB\n",
                StatusKB(self, "VmHWM:"), after.count, after.rssKB);
    if (first < 0) status = 1;
  }
  std::error_code error;  // the browser may still be writing its profile
  fs::remove_all(home, error);
  return status;
}
