// Makes the product workbook the README shows: the list of the workbook tests (a product with its
// colours, description and video; a product whose pictures fail; a product not there) downloaded
// from the loopback shop, whose pictures are drawn here at the sizes JD serves (800 × 800 gallery
// and colour pictures, 750 wide description pictures). Writes the workbook to the path given;
// sheet_shot.sh renders it with LibreOffice Calc, and `--trim` cuts a rendered page to what is
// printed on it.
//   QT_QPA_PLATFORM=offscreen sheet_shot /tmp/sheet.xlsx
//   QT_QPA_PLATFORM=offscreen sheet_shot --trim page-1.png product-sheet.png
#include <QBuffer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "analysis/loopback_proxy.h"
#include "analysis/retrieval.h"
#include "core/run_context.h"
#include "core/settings.h"
#include "core/site_index.h"
#include "core/temp_folder.h"
#include "download/download_job.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "support/loopback_server.h"
#include "support/recording_window.h"
#include "support/sheet_shop.h"
#include "text/code_page.h"

namespace {

using namespace velkado;
using namespace velkado::test;
namespace fs = std::filesystem;

// A phone on a soft backdrop in the colour its page names, with the picture's own label: gallery
// pictures are numbered, colour pictures named, description pictures are banners.
QByteArray DrawnPicture(const std::string& target) {
  static const std::map<std::string, std::pair<QColor, QString>> kColours = {
      {"/t1/3458011/", {QColor(0x8a, 0x8d, 0x91), QStringLiteral("灰色")}},
      {"/t1/5305784/", {QColor(0xf2, 0xf2, 0xf0), QStringLiteral("白色")}}};
  QColor body(0xd9, 0xb9, 0x7c);  // the page's own product is gold
  QString label = QStringLiteral("金色");
  for (const auto& [path, colour] : kColours) {
    if (target.find(path) != std::string::npos) std::tie(body, label) = colour;
  }
  const bool description = target.find("/imgzone/") != std::string::npos;
  const std::size_t slash = target.rfind('/');
  const QString number = QString::fromStdString(target.substr(slash + 1, target.find('.', slash) - slash - 1));
  QImage image(description ? QSize(750, 500) : QSize(800, 800), QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient backdrop(0, 0, 0, image.height());
  backdrop.setColorAt(0, QColor(0xfd, 0xfb, 0xf7));
  backdrop.setColorAt(1, description ? QColor(0xf6, 0xd8, 0xc8) : QColor(0xe4, 0xe9, 0xf0));
  painter.fillRect(image.rect(), backdrop);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  if (description) {
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(QColor(0xc8, 0x1d, 0x25));
    painter.drawText(QRect(0, 60, 750, 120), Qt::AlignCenter, QStringLiteral("华为 畅享6"));
    font.setPixelSize(40);
    painter.setFont(font);
    painter.setPen(QColor(0x44, 0x44, 0x44));
    painter.drawText(QRect(0, 200, 750, 240), Qt::AlignCenter,
                     number == QStringLiteral("1") ? QStringLiteral("5英寸高清大屏\n4100mAh 长续航")
                                                   : QStringLiteral("全网通 双卡双待\n指纹识别 0.3秒解锁"));
  } else {
    QPainterPath phone;
    phone.addRoundedRect(QRectF(260, 110, 280, 560), 42, 42);
    painter.fillPath(phone, body);
    painter.setPen(QPen(body.darker(135), 6));
    painter.drawPath(phone);
    painter.fillRect(QRectF(282, 170, 236, 420), QColor(0x1f, 0x3b, 0x5c));
    font.setPixelSize(46);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(0, 690, 800, 90), Qt::AlignCenter, label + QStringLiteral("  ") + number);
  }
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 88);
  return bytes;
}

// The page cut to its printed area and a margin of 16 pixels.
bool Trim(const QString& from, const QString& to) {
  const QImage page(from);
  if (page.isNull()) return false;
  const QRgb paper = page.pixel(0, 0);
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      if (line[x] == paper) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return false;
  const QRect printed = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-16, -16, 16, 16) & page.rect();
  return page.copy(printed).save(to);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--trim") return Trim(argv[2], argv[3]) ? 0 : 1;
  if (argc != 2) {
    std::fprintf(stderr, "usage: sheet_shot WORKBOOK.xlsx | sheet_shot --trim PAGE.png OUT.png\n");
    return 2;
  }
  TempFolder program, save;
  LoopbackServer server;
  const LoopbackProxy proxy(server);
  std::mutex drawing;  // the server answers on threads of its own; QPainter's fonts are not shared
  ServeSheetShop(server, [&drawing](const std::string& target) {
    std::lock_guard lock(drawing);
    const QByteArray picture = DrawnPicture(target);
    return HttpReply(200, "OK", picture.toStdString(), "Content-Type: image/jpeg\r\n");
  });
  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  context.AttachWindow(window);
  context.state.ready = true;
  context.state.programFolder = program.Folder();
  context.state.settings.LoadSettings(program.Folder());
  context.state.settings.Change([](Settings& s) {
    s.downloadLimits[SITE_JD].threadCount = 3;
    s.namingRules[SITE_JD].saveFlags |= FLAG_NO_ORIGINALS;
  });
  const RetrievalResult retrieved =
      RunRetrieval(context, FromUtf8(kSheetShopProduct + "\n" + kSheetShopFailing + "\n" + kSheetShopUnread));
  if (!retrieved.downloadNow) return 1;
  RunDownloadJob(context, {save.Folder(), retrieved.albums});
  context.liveWorkers.WaitNone(std::chrono::seconds(60));
  for (const auto& entry : fs::directory_iterator(save.Path() / "京东")) {
    if (entry.path().extension() != ".xlsx") continue;
    // The links inside are relative to the workbook: its folders go beside it.
    const fs::path target = fs::absolute(argv[1]);
    for (const auto& album : fs::directory_iterator(save.Path() / "京东")) {
      if (album.is_directory()) fs::copy(album.path(), target.parent_path() / album.path().filename(), fs::copy_options::recursive);
    }
    fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
    return 0;
  }
  std::fprintf(stderr, "sheet_shot: the job wrote no workbook\n");
  return 1;
}
