#include "ui/browser_page_reader.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <utility>

namespace velkado::ui {
namespace {

// Put in before the page's own scripts: keeps the text of every reply of a data call the page
// makes, by fetch or XMLHttpRequest, whose address names one the reader knows.
constexpr char kKeepReplies[] = R"js((function () {
  if (window.__velkadoKept) return;
  var kept = window.__velkadoKept = [];
  var wanted = function (u) { return /wareBusiness|getWareGraphic|graphext/.test(String(u)); };
  var keep = function (u, t) { if (typeof t === 'string' && kept.length < 64) kept.push({url: String(u), body: t}); };
  var originalFetch = window.fetch;
  if (originalFetch) {
    window.fetch = function (input, init) {
      var u = input && typeof input === 'object' && 'url' in input ? input.url : String(input);
      return originalFetch.apply(this, arguments).then(function (r) {
        if (wanted(u)) { try { r.clone().text().then(function (t) { keep(u, t); }, function () {}); } catch (e) {} }
        return r;
      });
    };
  }
  var open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (m, u) { this.__velkadoUrl = String(u); return open.apply(this, arguments); };
  XMLHttpRequest.prototype.send = function () {
    var x = this;
    if (wanted(x.__velkadoUrl)) {
      x.addEventListener('load', function () { try { keep(x.__velkadoUrl, x.responseText); } catch (e) {} });
    }
    return send.apply(this, arguments);
  };
})();)js";

// Where a product page shows its description, its gallery and its colour choices.
constexpr char kAreas[] = R"js(
  var descriptionArea = document.querySelector('#J-detail-content, #detail-main, .detail-content, #J-detail, .ssd-module-wrap');
  var galleryPictures = document.querySelectorAll('#spec-list img, .spec-items img, .image-list img, #preview img');
  var colourChoices = document.querySelectorAll('#choose-attr-1 [data-sku], [class$="-item-sku"][data-sku]');
)js";

// One scroll round: a screen further down, and how many description pictures have an address now
// (a data-call reply kept meanwhile counts as a change too).
constexpr char kScroll[] = R"js(
  window.scrollBy(0, Math.max(window.innerHeight, 600));
  var count = 0;
  if (descriptionArea) descriptionArea.querySelectorAll('img').forEach(function (i) {
    if (i.getAttribute('data-lazyload') || i.getAttribute('src')) ++count;
  });
  return count + (window.__velkadoKept ? window.__velkadoKept.length * 1000 : 0);
)js";

// What the page saw, as one JSON text; the rendered HTML too, for list pages.
constexpr char kCollect[] = R"js(
  var whole = function (u) { try { return new URL(u, location.href).href; } catch (e) { return ''; } };
  var pictureOf = function (i) { return whole(i.getAttribute('data-lazyload') || i.currentSrc || i.getAttribute('src') || ''); };
  var description = [];
  if (descriptionArea) {
    descriptionArea.querySelectorAll('*').forEach(function (e) {
      if (e.tagName === 'IMG') description.push(pictureOf(e));
      var background = getComputedStyle(e).backgroundImage || '';
      var re = /url\(["']?([^"')]+)["']?\)/g, m;
      while ((m = re.exec(background))) description.push(whole(m[1]));
    });
  }
  var gallery = [];
  galleryPictures.forEach(function (i) { gallery.push(pictureOf(i)); });
  var colours = [];
  colourChoices.forEach(function (e) {
    var picture = e.querySelector('img');
    colours.push({text: e.getAttribute('data-value') || e.getAttribute('title') || e.textContent.trim(),
                  sku: e.getAttribute('data-sku') || '', picture: picture ? pictureOf(picture) : ''});
  });
  return JSON.stringify({url: location.href, title: document.title, replies: window.__velkadoKept || [],
                  gallery: gallery, description: description, colours: colours,
                  html: document.documentElement ? document.documentElement.outerHTML : ''});
)js";

// A script run in the page: the areas, then `body`, whose return value comes back.
QString InPageScript(const char* body) {
  return QStringLiteral("(function () {") + QString::fromUtf8(kAreas) + QString::fromUtf8(body) + QStringLiteral("})()");
}

}  // namespace

void UseEnvironmentProxy() {
  QByteArray value = qgetenv("https_proxy");
  if (value.isEmpty()) value = qgetenv("http_proxy");
  if (value.isEmpty()) {
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    return;
  }
  QUrl proxy = QUrl::fromUserInput(QString::fromLocal8Bit(value));
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(QNetworkProxy::HttpProxy, proxy.host(), static_cast<quint16>(proxy.port(80)), proxy.userName(), proxy.password()));
}

BrowserPageReader::BrowserPageReader(QWebEngineProfile& profile, QObject* parent) : QObject(parent), profile_(profile) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] {
    if (loaded_) {
      Collect();  // what came so far
    } else {
      Finish({{}, QStringLiteral("页面在%1秒内没有读完").arg(kReadLimitMs / 1000)});
    }
  });
  rounds_.setSingleShot(true);
  connect(&rounds_, &QTimer::timeout, this, &BrowserPageReader::ScrollRound);
}

BrowserPageReader::~BrowserPageReader() = default;

QWebEnginePage& BrowserPageReader::Page() {
  if (page_ != nullptr) return *page_;
  view_ = std::make_unique<QWebEngineView>();
  view_->setAttribute(Qt::WA_DontShowOnScreen);
  view_->resize(1280, 900);
  page_ = new QWebEnginePage(&profile_, view_.get());
  view_->setPage(page_);
  view_->show();
  QWebEngineScript keep;
  keep.setName(QStringLiteral("velkado-keep-replies"));
  keep.setSourceCode(QString::fromUtf8(kKeepReplies));
  keep.setInjectionPoint(QWebEngineScript::DocumentCreation);
  keep.setWorldId(QWebEngineScript::MainWorld);  // the page's own fetch and XMLHttpRequest
  keep.setRunsOnSubFrames(false);
  page_->scripts().insert(keep);
  connect(page_, &QWebEnginePage::loadFinished, this, &BrowserPageReader::OnLoadFinished);
  return *page_;
}

void BrowserPageReader::Read(const QUrl& address, std::function<void(BrowserRead)> done) {
  if (done_) {
    done({{}, QStringLiteral("浏览器正在读取另一个页面")});
    return;
  }
  done_ = std::move(done);
  loaded_ = false;
  collecting_ = false;
  lastCount_ = -1;
  sameRounds_ = 0;
  UseEnvironmentProxy();
  limit_.start(kReadLimitMs);
  Page().load(address);
}

BrowserRead BrowserPageReader::ReadAndWait(const QUrl& address) {
  BrowserRead result;
  bool ended = false;
  QEventLoop loop;
  Read(address, [&](BrowserRead read) {
    result = std::move(read);
    ended = true;
    loop.quit();
  });
  if (!ended) loop.exec();
  return result;
}

void BrowserPageReader::Cancel(const QString& why) {
  if (!done_) return;
  if (page_ != nullptr) page_->triggerAction(QWebEnginePage::Stop);
  Finish({{}, why});
}

void BrowserPageReader::OnLoadFinished(bool ok) {
  if (!done_ || loaded_) return;
  if (!ok) {
    Finish({{}, QStringLiteral("页面没有打开")});
    return;
  }
  loaded_ = true;
  scrollStartedMs_ = QDateTime::currentMSecsSinceEpoch();
  ScrollRound();
}

void BrowserPageReader::ScrollRound() {
  if (!done_ || collecting_) return;
  page_->runJavaScript(InPageScript(kScroll), [this](const QVariant& value) {
    if (!done_ || collecting_) return;
    const int count = value.isValid() ? value.toInt() : 0;
    sameRounds_ = count == lastCount_ ? sameRounds_ + 1 : 0;
    lastCount_ = count;
    // Settled when the count stayed the same for two rounds, or scrolled for long enough.
    if (sameRounds_ >= 2 || QDateTime::currentMSecsSinceEpoch() - scrollStartedMs_ >= kScrollLimitMs) {
      Collect();
    } else {
      rounds_.start(kScrollRoundMs);
    }
  });
}

void BrowserPageReader::Collect() {
  if (!done_ || collecting_) return;
  collecting_ = true;
  rounds_.stop();
  page_->runJavaScript(InPageScript(kCollect), [this](const QVariant& value) {
    if (!done_) return;
    const QString text = value.toString();
    if (text.isEmpty()) {
      Finish({{}, QStringLiteral("页面没有交回内容")});
    } else {
      Finish({text.toStdString(), {}});
    }
  });
}

void BrowserPageReader::Finish(BrowserRead read) {
  limit_.stop();
  rounds_.stop();
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(read));
}

}  // namespace velkado::ui
