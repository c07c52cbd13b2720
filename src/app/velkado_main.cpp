// velkado: the desktop window.
#include <QApplication>
#include <QIcon>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "net/http_client.h"
#include "platform/user_paths.h"
#include "service/startup_exchange.h"
#include "text/code_page.h"
#include "ui/gui_app.h"
#include "ui/login_browser.h"
#include "ui/main_window.h"
#include "ui/qt_translations.h"
#include "ui/read_page_command.h"
#include "ui/splash_screen.h"
#include "velkado_version.h"

int main(int argc, char** argv) {
  // Answered before Qt starts, so it works without a desktop (a package check, a terminal over ssh).
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("velkado %s\n", VELKADO_VERSION);
    return 0;
  }
  // Without a window, for velkado-cli: one page read in the browser, printed as a document.
  const bool readPage = argc == 3 && std::strcmp(argv[1], "--read-page") == 0;
  if (readPage) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  velkado::ui::LoginBrowser::PrepareEnvironment();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velkado"));
  QApplication::setApplicationDisplayName(QStringLiteral("Velkado"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/velkado/icon.png")));
  QApplication::setDesktopFileName(QStringLiteral("velkado"));
  const std::unique_ptr<QTranslator> qtWords = velkado::ui::QtChineseTranslator();
  if (qtWords) QApplication::installTranslator(qtWords.get());

  const std::string programFolder = velkado::ProgramFolder();
  if (programFolder.empty()) {
    std::fprintf(stderr, "velkado: no folder for the settings: set HOME or VELKADO_HOME\n");
    return 1;
  }
  if (readPage) {
    const std::string data = velkado::UserDataFolder();
    const int status = velkado::ui::RunReadPage(argv[2], velkado::DefaultCookieFilePath(), data.empty() ? "" : data + "/browser");
    std::_Exit(status);  // WebEngine's helpers end with the process
  }
  velkado::ui::GuiOptions options;
  options.programFolder = velkado::FromUtf8(programFolder);
  options.thumbnailFolder = velkado::FromUtf8(velkado::ThumbnailFolder());
  options.cookieFile = velkado::DefaultCookieFilePath();
  if (const std::string data = velkado::UserDataFolder(); !data.empty()) options.browserFolder = data + "/browser";
  options.service = velkado::ProgramServiceSettings({});
  options.endProgram = options.service.endProcess;
  options.canFade = velkado::ui::SplashScreen::DesktopCanFade();

  // Never destroyed: when the window closes the process ends under whatever threads still run.
  auto* gui = new velkado::ui::GuiApp(std::move(options));
  QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
  gui->Start();
  QObject::connect(gui->Window(), &QDialog::finished, &app, &QApplication::quit);
  const int status = app.exec();
  gui->Bridge().Detach();
  // As a browser does when it ends; a velkado-cli started later still finds the lasting cookies.
  gui->Cookies().DropSessionCookies();
  std::fflush(nullptr);
  std::_Exit(status);
}
