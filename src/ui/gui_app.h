#pragma once
// One run of the window: the run's state, the HTTP client with its cookie store, the logic
// threads and the window, created in the order they depend on each other. The program creates one
// and never destroys it (the process ends under running threads); a test destroys it, which
// closes the window and waits until every logic thread has ended.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/logic_threads.h"
#include "core/run_context.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "service/startup_exchange.h"
#include "session/session.h"
#include "ui/desktop.h"
#include "ui/window_bridge.h"
#include "ui/window_browser_pages.h"

namespace velkado::ui {

class MainWindow;

struct GuiOptions {
  std::u16string programFolder;    // "soft.dat" and "log.err"; ends with "/"
  std::u16string thumbnailFolder;  // the grid's thumbnails; ends with "/"
  std::string cookieFile;          // empty: cookies live only as long as the run
  ServiceSettings service;         // the start-up exchange's end of the program; its addresses are
                                   // read from the configuration when the window starts
  std::function<void(int)> endProgram;  // Escape on the splash
  Desktop* desktop = nullptr;      // boxes, folder browser, opening; null: the system's
  ThreadStarter threadStarter = StartSystemThread;
  bool canFade = false;            // the splash fades
  std::u16string manualFile;       // the user manual; empty: looked for beside the program
  std::string browserFolder;       // the login browser's profile; empty: WebEngine's own place
  bool loginBrowser = true;        // false: login pages open in the desktop's browser, cookies unshared
};

class GuiApp {
 public:
  explicit GuiApp(GuiOptions options);
  ~GuiApp();
  GuiApp(const GuiApp&) = delete;
  GuiApp& operator=(const GuiApp&) = delete;

  // Creates the window and sets it up: splash shown, start-up exchange started.
  void Start();
  // The window; null before Start and after CloseWindow.
  MainWindow* Window() const { return window_.get(); }
  // Closes and destroys the window as its close box does and the end of the program would; the
  // logic threads go on and find it gone.
  void CloseWindow();
  // True once no logic thread and no download worker is left.
  bool WaitIdle(std::chrono::milliseconds timeout);

  RunContext& Context() { return context_; }
  WindowBridge& Bridge() { return bridge_; }
  Session& Commands() { return session_; }
  const ServiceResults& Results() const { return results_; }
  CookieStore& Cookies() { return cookies_; }

 private:
  GuiOptions options_;
  SystemDesktop systemDesktop_;
  CookieStore cookies_;
  HttpClient http_;
  RunContext context_;
  LogicThreads threads_;
  Session session_;
  ServiceResults results_;
  WindowBridge bridge_;
  WindowBrowserPages browserPages_;  // the login browser reading pages for the run, while a window has it
  std::unique_ptr<MainWindow> window_;
};

}  // namespace velkado::ui
