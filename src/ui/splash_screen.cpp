#include "ui/splash_screen.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRegion>
#include <QScreen>
#include <utility>

namespace velkado::ui {

SplashScreen::SplashScreen(const QString& text, QWidget* parent, std::function<void(int)> endProgram,
                                 bool canFade)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      text_(text),
      endProgram_(std::move(endProgram)),
      canFade_(canFade) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("splash"));
}

bool SplashScreen::DesktopCanFade() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("xcb") || platform == QLatin1String("windows");
}

void SplashScreen::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  setFixedSize(picture.size());
  // The picture's outline: every pixel but those of the key colour.
  setMask(QRegion(picture.createMaskFromColor(KeyColour(), Qt::MaskInColor)));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().center() - rect().center());
  }
}

void SplashScreen::Show() {
  if (!canFade_) {
    show();
    return;
  }
  setWindowOpacity(0.0);
  show();
  Fade(0.0, 1.0, kFadeInMs, nullptr);
}

void SplashScreen::HideAndDestroy() {
  if (closing_) return;
  closing_ = true;
  if (!canFade_ || !isVisible()) {
    close();
    return;
  }
  Fade(windowOpacity(), 0.0, kFadeOutMs, [this] { close(); });
}

void SplashScreen::Fade(qreal from, qreal to, int ms, std::function<void()> then) {
  auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
  animation->setDuration(ms);
  animation->setStartValue(from);
  animation->setEndValue(to);
  if (then) connect(animation, &QPropertyAnimation::finished, this, std::move(then));
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
  painter.setFont(font_);
  painter.setPen(colour_);
  painter.drawText(textRect_, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
}

void SplashScreen::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && endProgram_) {
    endProgram_(0);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace velkado::ui
