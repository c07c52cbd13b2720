// Draws the program's icon and splash picture into the given folder (icon.png at 256 px,
// icon-48.png for menus and panels, splash.png). Run
// once when the artwork changes; the pictures are kept in src/ui/resources.
//   QT_QPA_PLATFORM=offscreen draw_artwork src/ui/resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kRed(200, 22, 35);
const QColor kDeepRed(142, 15, 22);
const QColor kKey(212, 120, 120);  // the splash's hole colour

// A picture card with hills and a sun, and a round badge with a downward arrow.
void DrawEmblem(QPainter& p, const QRectF& box) {
  const qreal s = box.width() / 256.0;
  p.save();
  p.translate(box.topLeft());
  p.scale(s, s);
  p.setRenderHint(QPainter::Antialiasing);

  QPainterPath card;
  card.addRoundedRect(QRectF(34, 52, 168, 136), 18, 18);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(card);
  p.setBrush(QColor(255, 214, 102));
  p.drawEllipse(QPointF(154, 92), 16, 16);
  QPainterPath hills;
  hills.moveTo(50, 172);
  hills.lineTo(98, 110);
  hills.lineTo(130, 148);
  hills.lineTo(150, 126);
  hills.lineTo(186, 172);
  hills.closeSubpath();
  p.setBrush(kRed);
  p.drawPath(hills);

  p.setBrush(QColor(255, 255, 255));
  p.drawEllipse(QPointF(184, 184), 50, 50);
  p.setBrush(kDeepRed);
  p.drawEllipse(QPointF(184, 184), 42, 42);
  QPainterPath arrow;
  arrow.moveTo(174, 154);
  arrow.lineTo(194, 154);
  arrow.lineTo(194, 182);
  arrow.lineTo(210, 182);
  arrow.lineTo(184, 212);
  arrow.lineTo(158, 182);
  arrow.lineTo(174, 182);
  arrow.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  p.restore();
}

// Drawn at each size rather than scaled down from 256 px, so the small icon stays sharp.
QImage Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);
  QLinearGradient fill(0, 0, 0, 256);
  fill.setColorAt(0, QColor(230, 48, 42));
  fill.setColorAt(1, kRed);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 52, 52);
  DrawEmblem(p, QRectF(8, 4, 232, 232));
  return image;
}

QImage Splash() {
  QImage image(320, 200, QImage::Format_RGB32);
  image.fill(kKey);
  QPainter p(&image);
  // The outline without smoothing, so every edge pixel is either the key colour or the picture.
  p.setRenderHint(QPainter::Antialiasing, false);
  QLinearGradient fill(0, 0, 320, 200);
  fill.setColorAt(0, QColor(226, 40, 36));
  fill.setColorAt(1, kDeepRed);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRect(0, 0, 320, 200), 22, 22);

  // Decorations stay inside the outline, off the key-coloured corners.
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, 320, 200), 22, 22);
  p.setClipPath(outline);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 255, 18));
  p.drawEllipse(QPointF(290, 20), 90, 90);
  p.drawEllipse(QPointF(250, 210), 60, 60);
  DrawEmblem(p, QRectF(24, 4, 44, 44));
  QFont title(QStringLiteral("Noto Sans CJK SC"));
  title.setPixelSize(24);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(76, 8, 220, 36), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velkado"));
  p.setPen(QColor(255, 255, 255, 90));
  p.drawLine(30, 46, 290, 46);
  QFont small(QStringLiteral("Noto Sans CJK SC"));
  small.setPixelSize(12);
  p.setFont(small);
  p.setPen(QColor(255, 220, 220));
  p.drawText(QRect(30, 166, 260, 24), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("京东商品相册批量下载"));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_artwork FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const bool ok = Icon(256).save(folder.filePath(QStringLiteral("icon.png"))) &&
                  Icon(48).save(folder.filePath(QStringLiteral("icon-48.png"))) &&
                  Splash().save(folder.filePath(QStringLiteral("splash.png")));
  return ok ? 0 : 1;
}
