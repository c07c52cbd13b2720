#include "ui/login_dialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>

namespace velkado::ui {
namespace {

// Dialog units of the dialog's font, as its layout was drawn in them.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    x = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    y = metrics.height();
  }
  QRect Rect(int left, int top, int width, int height) const {
    return QRect(X(left), Y(top), X(left + width) - X(left), Y(top + height) - Y(top));
  }
  int X(int units) const { return qRound(units * x / 4); }
  int Y(int units) const { return qRound(units * y / 8); }
  double x = 0;
  double y = 0;
};

}  // namespace

LoginDialog::LoginDialog(QWebEngineProfile& profile, const QUrl& startAddress, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("loginDialog"));
  setWindowTitle(QStringLiteral("登录成功后手动关闭对话框"));
  setModal(false);
  setSizeGripEnabled(true);

  const DialogUnits units(font());
  label_ = new QLabel(QStringLiteral("网址："), this);
  label_->setGeometry(units.Rect(2, 4, 24, 9));
  addressBox_ = new QLineEdit(this);
  addressBox_->setObjectName(QStringLiteral("addressEdit"));
  addressBox_->setGeometry(units.Rect(27, 2, 410, 12));
  openButton_ = new QPushButton(QStringLiteral("打开"), this);
  openButton_->setObjectName(QStringLiteral("openButton"));
  openButton_->setGeometry(units.Rect(438, 1, 32, 14));
  openButton_->setDefault(true);
  connect(openButton_, &QPushButton::clicked, this, &LoginDialog::OnOpen);

  browser_ = new QWebEngineView(this);
  browser_->setObjectName(QStringLiteral("browserView"));
  browser_->setPage(new QWebEnginePage(&profile, browser_));
  browser_->setGeometry(units.Rect(0, 17, 470, 364));
  // The page must not take Enter away from the address box's default button, nor the reverse.
  browser_->setFocusPolicy(Qt::ClickFocus);

  resize(units.X(470), units.Y(381));
  if (owner) {
    // Centred over the main window, kept on its screen.
    QRect frame(QPoint(), size());
    frame.moveCenter(owner->frameGeometry().center());
    if (const QScreen* screen = owner->screen()) {
      const QRect area = screen->availableGeometry();
      frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
      frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    move(frame.topLeft());
  }

  addressBox_->setText(startAddress.toString());
  browser_->setUrl(startAddress);
  addressBox_->setFocus();
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::OnOpen() {
  // Whatever the box holds, as a browser's address bar takes it ("jd.com" is http://jd.com).
  browser_->setUrl(QUrl::fromUserInput(addressBox_->text()));
}

void LoginDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOut(event->size().width(), event->size().height());
}

void LoginDialog::LayOut(int width, int height) {
  if (!browser_) return;
  // The browser fills the rest of the window; the button keeps its right edge on the window's,
  // and the address box ends 5 pixels before the button (both may leave the view when narrow).
  browser_->setGeometry(browser_->x(), browser_->y(), std::max(0, width - browser_->x()),
                        std::max(0, height - browser_->y()));
  openButton_->move(width - openButton_->width(), openButton_->y());
  addressBox_->setGeometry(addressBox_->x(), addressBox_->y(),
                           std::max(0, openButton_->x() - 5 - addressBox_->x()), addressBox_->height());
}

}  // namespace velkado::ui
