#pragma once
// A splash window: a picture cut to its own shape (the key colour 212, 120, 120 is a hole) with a
// text drawn on it. It fades in and out by window opacity where the desktop can, and otherwise
// shows and hides at once. Made for the start-up, which closes it when the exchange is over.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <functional>

class QPropertyAnimation;

namespace velkado::ui {

class SplashScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kFadeInMs = 500;
  static constexpr int kFadeOutMs = 200;
  static QColor KeyColour() { return QColor(212, 120, 120); }

  // `endProgram` runs when Escape is typed on the splash (exit status 0). `canFade` tells whether
  // the desktop can change a window's opacity.
  SplashScreen(const QString& text, QWidget* parent, std::function<void(int)> endProgram, bool canFade);

  void SetPicture(const QPixmap& picture);
  void SetTextFont(const QFont& font) { font_ = font; }
  void SetTextRect(const QRect& rect) { textRect_ = rect; }
  void SetTextColour(const QColor& colour) { colour_ = colour; }
  // Shows it centred on the screen without taking the focus, fading in where possible.
  void Show();
  // Hides it, fading out where possible, then deletes it.
  void HideAndDestroy();

  // True on desktops where a window's opacity can change (X11 and Windows, not Wayland or the
  // off-screen platform).
  static bool DesktopCanFade();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Fade(qreal from, qreal to, int ms, std::function<void()> then);

  QPixmap picture_;
  QString text_;
  QFont font_;
  QRect textRect_;
  QColor colour_ = Qt::black;
  std::function<void(int)> endProgram_;
  const bool canFade_;
  bool closing_ = false;
};

}  // namespace velkado::ui
