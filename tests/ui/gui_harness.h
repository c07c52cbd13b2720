#pragma once
// One window run for a test: its own program, thumbnail and home folders, a loopback shop that
// serves a product page and its gallery pictures, and the real window with scripted boxes.
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "support/loopback_server.h"
#include "ui/gui_app.h"
#include "ui/scripted_desktop.h"

class QWidget;

// Readable failures for texts of the window.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velkado::test {

// Processes the window's events until `done` holds; false after `timeout`.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(15));

// Runs `act` on the next modal dialog once its own event loop runs (a dialog's exec returns only
// when `act`, or something it starts, closes it). Start the dialog after calling this.
void OnNextModal(const std::function<void(QWidget*)>& act);

// The shop's pictures (real JPEG, PNG and GIF bytes).
std::string ShopPictureBytes(const std::string& name);

class Shop {
 public:
  static constexpr char kProductPath[] = "/item.jd.com/100012043978.html";

  // A product page titled `title` whose gallery holds the named pictures; each picture waits
  // `pictureDelayMs` before its reply, the page `pageDelayMs`.
  void ServeProduct(const std::u16string& title, const std::vector<std::string>& pictures, int pictureDelayMs = 0,
                    int pageDelayMs = 0);
  // A picture at /cover/<name>, for album covers.
  std::u16string ServeCover(const std::string& name, int delayMs = 0);
  // Any picture bytes at /cover/<name>.
  std::u16string ServeCoverBytes(const std::string& name, const std::string& bytes);
  std::u16string ProductAddress() const;
  std::size_t PictureRequests() const;
  LoopbackServer& Server() { return server_; }

 private:
  LoopbackServer server_;
};

class GuiHarness {
 public:
  GuiHarness();
  ~GuiHarness();

  // The options a test may change before Start.
  ui::GuiOptions& Options() { return options_; }
  // Creates the run and the window; with `waitReady` also waits until the start-up is over.
  void Start(bool waitReady = true);

  ui::GuiApp& App() { return *app_; }
  ui::MainWindow* Window() { return app_->Window(); }
  RunContext& Context() { return app_->Context(); }
  ScriptedDesktop& Desktop() { return desktop_; }
  const std::filesystem::path& Home() const { return home_; }
  std::filesystem::path ProgramFolder() const { return home_ / "program"; }
  std::filesystem::path ThumbnailFolder() const { return home_ / "thumbs"; }

  // A control of the window by its objectName.
  template <class Widget>
  Widget* Control(const char* name);
  QWidget* AnyControl(const char* name);

 private:
  std::filesystem::path home_;
  ScriptedDesktop desktop_;
  ui::GuiOptions options_;
  std::unique_ptr<ui::GuiApp> app_;
};

template <class Widget>
Widget* GuiHarness::Control(const char* name) {
  return qobject_cast<Widget*>(AnyControl(name));
}

}  // namespace velkado::test
