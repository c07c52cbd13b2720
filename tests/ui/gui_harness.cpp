/*
 * Runs the real window for one test inside a fresh temporary home, and scripts the replies of the
 * shop it downloads from. The constructor only prepares folders, environment and options; Start
 * builds the app from them, and the destructor shuts it down before the home is deleted. Tests
 * wait by pumping Qt's events on their own thread, so the window keeps working meanwhile.
 */
#include "ui/gui_harness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "core/run_context.h"
#include "support/file_bytes.h"
#include "text/code_page.h"
#include "ui/main_window.h"

namespace velkado::test {

namespace fs = std::filesystem;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    // Checked only after done() has failed, so a condition that already holds succeeds even with a
    // zero timeout.
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void OnNextModal(const std::function<void(QWidget*)>& act) {
  auto* poll = new QTimer;
  poll->setInterval(10);
  // The lambda holds its own copy of act, but whatever act captured by reference must live until a
  // dialog shows.
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before act runs, because act may spin a nested event loop in which the timer would
    // fire again. deleteLater, since the running lambda belongs to the timer's connection.
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

std::string ShopPictureBytes(const std::string& name) {
  return ReadFile(fs::path(VELKADO_FIXTURES_DIR) / "shop" / name);
}

void Shop::ServeProduct(const std::u16string& title, const std::vector<std::string>& pictures, int pictureDelayMs,
                        int pageDelayMs) {
  // Title bytes, meta tag and reply header must agree on GBK; the markup itself is ASCII.
  std::string page =
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\"></head><body>"
      "<div id=\"product-intro\"><h1>" +
      ToGbk(title) + "</h1><div class=\"spec-items\"><ul>";
  for (const std::string& picture : pictures) {
    // Served under /n0/ but linked under /n5/: for a.jpg the page names /n5/jfs/a.jpg, and only a
    // client that turns it into /n0/jfs/a.jpg reaches this route.
    const std::string path = "/n0/jfs/" + picture;
    ScriptedReply reply = HttpReply(200, "OK", ShopPictureBytes(picture), "Content-Type: image/jpeg\r\n");
    reply.delayBeforeMs = pictureDelayMs;
    server_.Route(path, reply);
    page += "<li><img src=\"" + server_.Url("/n5/jfs/" + picture) + "\"></li>";
  }
  page += "</ul></div></div></body></html>";
  ScriptedReply reply = HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n");
  reply.delayBeforeMs = pageDelayMs;
  server_.Route(kProductPath, reply);
}

std::u16string Shop::ServeCover(const std::string& name, int delayMs) {
  ScriptedReply reply = HttpReply(200, "OK", ShopPictureBytes(name), "Content-Type: image/jpeg\r\n");
  reply.delayBeforeMs = delayMs;
  server_.Route("/cover/" + name, reply);
  return FromUtf8(server_.Url("/cover/" + name));
}

std::u16string Shop::ServeCoverBytes(const std::string& name, const std::string& bytes) {
  server_.Route("/cover/" + name, HttpReply(200, "OK", bytes, "Content-Type: image/jpeg\r\n"));
  return FromUtf8(server_.Url("/cover/" + name));
}

std::u16string Shop::ProductAddress() const { return FromUtf8(server_.Url(kProductPath)); }

std::size_t Shop::PictureRequests() const {
  std::size_t count = 0;
  // rfind at position 0 matches only a prefix, so /cover/ requests are not counted; repeated
  // requests are.
  for (const ReceivedRequest& request : server_.Requests()) count += request.target.rfind("/n0/", 0) == 0 ? 1 : 0;
  return count;
}

GuiHarness::GuiHarness() {
  std::string pattern = (fs::temp_directory_path() / "velkado-ui-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  home_ = pattern;
  fs::create_directories(ProgramFolder());
  // The default save folder comes from the desktop's pictures folder under HOME.
  setenv("HOME", home_.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");
  // A service comes only from a test's own service.conf or variable.
  unsetenv("VELKADO_SERVICE");

  options_.programFolder = FromUtf8(ProgramFolder().string() + "/");
  options_.thumbnailFolder = FromUtf8(ThumbnailFolder().string() + "/");
  // Both hooks turn an attempt to end the program into a test failure, and the test process lives
  // on.
  options_.service.endProcess = [](int code) { ADD_FAILURE() << "the program was ended with " << code; };
  options_.endProgram = [](int code) { ADD_FAILURE() << "the program was ended with " << code; };
  options_.desktop = &desktop_;
  // The menu's tests see which page a login command opens through the desktop; the login
  // browser's own tests turn the real one on.
  options_.loginBrowser = false;
  options_.browserFolder = (home_ / "browser").string();
}

GuiHarness::~GuiHarness() {
  // Null when the test never called Start.
  if (app_) {
    app_->CloseWindow();
    EXPECT_TRUE(app_->WaitIdle(std::chrono::seconds(60))) << "logic threads still running";
    app_.reset();
  }
  // With an error code remove_all reports failure without throwing, which would terminate the
  // program from a destructor.
  std::error_code ignored;
  fs::remove_all(home_, ignored);
}

void GuiHarness::Start(bool waitReady) {
  app_ = std::make_unique<ui::GuiApp>(options_);
  app_->Start();
  if (waitReady) {
    // A fatal assertion leaves only this function; a test body that called Start itself continues.
    ASSERT_TRUE(WaitUntil([this] { return Context().state.ready && Window()->isVisible(); }));
  }
}

QWidget* GuiHarness::AnyControl(const char* name) {
  QWidget* control = nullptr;
  if (Window()) {
    // The window's own control, never one of a dialog it owns.
    for (QWidget* candidate : Window()->findChildren<QWidget*>(QString::fromLatin1(name))) {
      if (candidate->window() == Window()) {
        control = candidate;
        break;
      }
    }
  }
  EXPECT_NE(control, nullptr) << "no control " << name;
  return control;
}

}  // namespace velkado::test
