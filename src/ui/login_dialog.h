#pragma once
// The login dialog: a small browser on a site's login page. The user logs in as in any browser
// and closes the window; the cookies the site set are in the run's cookie store by then (see
// LoginBrowser). Any address typed into the box opens too, so it serves any site.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

namespace velkado::ui {

class LoginDialog : public QDialog {
  Q_OBJECT

 public:
  // Modeless, owned by `owner` (the main window) and centred over it; opens `startAddress`.
  LoginDialog(QWebEngineProfile& profile, const QUrl& startAddress, QWidget* owner);
  ~LoginDialog() override;

  QWebEngineView* Browser() const { return browser_; }
  // Opens whatever the address box holds (the "打开" button and Enter).
  void OnOpen();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut(int width, int height);

  QLabel* label_ = nullptr;
  QLineEdit* addressBox_ = nullptr;
  QPushButton* openButton_ = nullptr;
  QWebEngineView* browser_ = nullptr;
};

}  // namespace velkado::ui
