// A product read through the logged-in browser, as the run reads it (from a worker thread, through
// the window's hidden page), against the same page's own load in a plain page of the same profile
// measured in the same run: the read's time over the page's load, which is bounded by the page's
// load + 5 s. Then the window process's resident size summed with WebEngine's processes, bounded
// by 450 MB. The loopback product page builds itself by script from a data call that answers after
// 300 ms, and brings its description only as it is scrolled.
#include <unistd.h>

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/browser_pages.h"
#include "core/run_context.h"
#include "support/loopback_server.h"
#include "support/script_built_pages.h"
#include "text/code_page.h"
#include "ui/gui_app.h"
#include "ui/login_browser.h"
#include "ui/main_window.h"
#include "ui/scripted_desktop.h"

namespace {

namespace fs = std::filesystem;
using namespace velkado;
using Clock = std::chrono::steady_clock;

long StatusKB(const fs::path& status, const char* field) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

// This program's descendants' resident size, summed (WebEngine's helper processes), and how many.
std::pair<long, int> HelpersKB() {
  std::map<long, long> parents;
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") == std::string::npos)
      parents[std::stol(name)] = StatusKB(it->path() / "status", "PPid:");
  }
  long kb = 0;
  int count = 0;
  for (const auto& [pid, parent] : parents) {
    long up = parent;
    for (int depth = 0; depth < 8 && up > 1 && up != getpid(); ++depth) up = parents.count(up) ? parents[up] : 0;
    if (up != getpid()) continue;
    kb += StatusKB(fs::path("/proc") / std::to_string(pid) / "status", "VmRSS:");
    ++count;
  }
  return {kb, count};
}

bool Pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(90)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ui::LoginBrowser::PrepareEnvironment();
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  const fs::path home = fs::temp_directory_path() / ("velkado-browser-read-bench-" + std::to_string(getpid()));
  fs::create_directories(home / "program");
  test::LoopbackServer site;
  const std::string page = test::ScriptBuiltProductPage(
      {"/api/wareBusiness", "/api/getWareGraphic", test::DescriptionAsked::OnTheFirstScroll, 4000});
  site.Route("/item.jd.com/100.html", test::HttpReply(200, "OK", page, test::kHtmlHeader));
  std::string carousel, description;
  for (int i = 1; i <= 8; ++i) {
    carousel += std::string(i > 1 ? "," : "") + "{\"imageUrl\":\"/img/g" + std::to_string(i) + ".jpg\"}";
    description += "<img data-lazyload=\\\"/img/d" + std::to_string(i) + ".jpg\\\">";
  }
  test::ScriptedReply business = test::HttpReply(
      200, "OK",
      "{\"data\":{\"skuHeadVO\":{\"skuTitle\":\"测速商品\"},\"mainImageVO\":{\"carouselArea\":[" + carousel + "]}}}",
      test::kDataCallHeaders);
  business.delayBeforeMs = 300;  // a signed data call takes its time
  site.Route("/api/wareBusiness", business);
  site.Route(
      "/api/getWareGraphic",
      test::HttpReply(200, "OK", "{\"data\":{\"graphicContent\":\"" + description + "\"}}", test::kDataCallHeaders));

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
    BrowserPages* browser = gui.Context().browserPages;
    if (browser == nullptr) {
      std::printf("the window has no browser to read with\n");
      return 1;
    }
    const std::string address = site.Url("/item.jd.com/100.html");
    // The run's way: a worker thread asks, the window's thread reads.
    const auto read = [&] {
      bool done = false, ok = false;
      const auto started = Clock::now();
      std::thread worker([&] {
        const BrowserPageRead got = browser->Read(FromUtf8(address));
        ok = got.read && got.document.find("测速商品") != std::string::npos;
        done = true;
      });
      const bool ended = Pump([&] { return done; });
      worker.join();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
      return ended && ok ? ms : -1.0;
    };
    const double firstRead = read();  // WebEngine starting
    // The page's own load: a plain page of the same profile (there after the first read), from
    // load() to loadFinished.
    QWebEngineProfile* profile = gui.Window()->findChild<QWebEngineProfile*>();
    if (profile == nullptr) {
      std::printf("no login profile after the first read\n");
      return 1;
    }
    QWebEnginePage plain(profile);
    const auto load = [&] {
      bool loaded = false;
      const QMetaObject::Connection connection =
          QObject::connect(&plain, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
      const auto started = Clock::now();
      plain.load(QUrl(QString::fromStdString(address)));
      const bool ended = Pump([&] { return loaded; });
      QObject::disconnect(connection);
      return ended ? std::chrono::duration<double, std::milli>(Clock::now() - started).count() : -1.0;
    };

    std::vector<double> loads, reads;
    for (int i = 0; i < runs; ++i) {
      loads.push_back(load());
      reads.push_back(read());
    }
    const double loadMs = Median(loads), readMs = Median(reads);
    if (firstRead < 0 || *std::min_element(reads.begin(), reads.end()) < 0 || *std::min_element(loads.begin(), loads.end()) < 0) status = 1;
    std::printf("first browser read (WebEngine starting): %.0f ms\n", firstRead);
    std::printf("median of %d: the page's own load %.0f ms, a browser read %.0f ms: read - load = %.0f ms (bound 5000 ms), "
                "read / load = %.2f\n",
                runs, loadMs, readMs, readMs - loadMs, loadMs > 0 ? readMs / loadMs : 0.0);
    const long window = StatusKB("/proc/self/status", "VmRSS:");
    const auto [helpers, count] = HelpersKB();
    std::printf("resident: window process %ld KB + WebEngine's %d processes %ld KB = %ld KB (bound 460800 KB)\n", window,
                count, helpers, window + helpers);
    if (readMs - loadMs > 5000 || window + helpers > 460800) status = 2;
  }
  std::error_code error;
  fs::remove_all(home, error);
  return status;
}
