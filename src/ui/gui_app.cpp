#include "ui/gui_app.h"

#include <QApplication>
#include <utility>

#include "service/service_config.h"
#include "ui/main_window.h"
#include "ui/manual_file.h"

namespace velkado::ui {

GuiApp::GuiApp(GuiOptions options)
    : options_(std::move(options)),
      cookies_(options_.cookieFile),
      http_(cookies_),
      context_(&http_),
      threads_(options_.threadStarter),
      session_(context_, threads_),
      bridge_(context_, options_.thumbnailFolder),
      browserPages_([&state = context_.state] {
        return state.retrievalState == RetrievalState::StopRequested || state.downloadState == DownloadState::StopRequested;
      }) {
  context_.state.programFolder = options_.programFolder;
  context_.AttachWindow(bridge_);
}

GuiApp::~GuiApp() {
  CloseWindow();
  // The run's state goes with this object; nothing may still use it.
  WaitIdle(std::chrono::minutes(5));
}

void GuiApp::Start() {
  options_.service.addresses = ConfiguredServiceAddresses(options_.programFolder);
  WindowSetup setup{context_,
                    bridge_,
                    session_,
                    threads_,
                    options_.desktop ? *options_.desktop : systemDesktop_,
                    options_.service,
                    results_,
                    options_.endProgram,
                    options_.canFade,
                    options_.manualFile.empty() ? FindManual(QCoreApplication::applicationDirPath())
                                                : QString::fromStdU16String(options_.manualFile),
                    options_.loginBrowser ? &cookies_ : nullptr,
                    QString::fromStdString(options_.browserFolder),
                    options_.loginBrowser ? &browserPages_ : nullptr};
  window_ = std::make_unique<MainWindow>(std::move(setup));
  bridge_.Attach(*window_);
  window_->SetUp();
}

void GuiApp::CloseWindow() {
  if (window_) window_->CloseWithoutQuestion();
  window_.reset();  // detaches the bridge
  bridge_.Detach();
}

bool GuiApp::WaitIdle(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  };
  return threads_.WaitNone(timeout) && context_.liveWorkers.WaitNone(left());
}

}  // namespace velkado::ui
