#include "ui/album_search_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "text/text_helpers.h"
#include "ui/album_table.h"
#include "ui/desktop.h"
#include "ui/grid_search.h"

namespace velkado::ui {
namespace {

// Names a widget and hands it back with its own type, so that the constructor's initializers can
// create and name it in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

AlbumSearchDialog::AlbumSearchDialog(AlbumTable& grid, Mode mode, Desktop& desktop, QWidget* parent)
    : QDialog(parent, (mode == Mode::kSearch ? Qt::Tool : Qt::Dialog) | Qt::FramelessWindowHint),
      grid_(grid),
      mode_(mode),
      desktop_(desktop),
      keyword_(Named(new QLineEdit, "keywordEdit")),
      matchCase_(Named(new QCheckBox(QStringLiteral("区分大小写")), "matchCaseBox")),
      wholeText_(Named(new QCheckBox(QStringLiteral("全字匹配")), "wholeTextBox")),
      previous_(Named(new QPushButton(QStringLiteral("上一个")), "previousButton")),
      // The search's "下一个" is the filter's "筛选", named after what it does in each.
      next_(mode == Mode::kSearch ? Named(new QPushButton(QStringLiteral("下一个")), "nextButton")
                                  : Named(new QPushButton(QStringLiteral("筛选")), "filterButton")),
      close_(Named(new QPushButton(QStringLiteral("×")), "closeButton")) {
  setObjectName(mode == Mode::kSearch ? QStringLiteral("findDialog") : QStringLiteral("filterDialog"));
  setWindowTitle(QStringLiteral("相册搜索"));

  auto* title = new QLabel(QStringLiteral("相册搜索"));
  title->setAlignment(Qt::AlignCenter);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  close_->setFlat(true);
  // In a dialog a push button is auto-default, so Enter would press whichever one has the focus;
  // turning that off here and for the previous button leaves Enter to next_.
  close_->setAutoDefault(false);
  close_->setFixedSize(24, 24);
  close_->setToolTip(QStringLiteral("关闭"));
  previous_->setAutoDefault(false);
  next_->setDefault(true);
  keyword_->setMinimumWidth(200);

  auto* top = new QHBoxLayout;
  top->addSpacing(24);  // balances the close button, so the title sits in the middle
  top->addWidget(title, 1);
  top->addWidget(close_);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("关键字:")), 0, 0);
  fields->addWidget(keyword_, 0, 1, 1, 2);
  fields->addWidget(matchCase_, 1, 1);
  fields->addWidget(wholeText_, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(previous_);
  buttons->addWidget(next_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 6, 10, 10);
  layout->addLayout(top);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  // Ties the box to its size hint, so it shrinks when the filter mode hides the controls below.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  if (mode == Mode::kFilter) {
    matchCase_->hide();
    wholeText_->hide();
    previous_->hide();
    connect(next_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  } else {
    connect(next_, &QPushButton::clicked, this, [this] { Search(true); });
    connect(previous_, &QPushButton::clicked, this, [this] { Search(false); });
    // Hides rather than closes with a result: the box stays alive with its keyword and options for
    // the next ShowOver.
    connect(close_, &QPushButton::clicked, this, &QDialog::hide);
  }
}

// Shown and fitted first, because centring needs the final size. With the window's centre at (500,
// 400) and a box of 300 x 120, whose own centre is (149, 59), the box moves to (351, 341).
void AlbumSearchDialog::ShowOver(QWidget* over) {
  show();
  adjustSize();
  move(over->frameGeometry().center() - rect().center());
  raise();
  activateWindow();
  keyword_->setFocus();
}

std::u16string AlbumSearchDialog::Keyword() const { return TrimBlanks(keyword_->text().toStdU16String()); }

// The case box is turned round: unchecked means that case is ignored. An empty keyword, which
// includes one of blanks only, stops here with a message and never reaches the table.
void AlbumSearchDialog::Search(bool downwards) {
  GridSearch search;
  search.keyword = Keyword();
  search.downwards = downwards;
  search.ignoreCase = !matchCase_->isChecked();
  search.wholeText = wholeText_->isChecked();
  if (search.keyword.empty()) {
    desktop_.Inform(this, QStringLiteral("关键字不能为空"));
    return;
  }
  grid_.SearchRows(search);  // nothing is said when no row matches
}

void AlbumSearchDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
  // No caption: the whole background carries the box.
  dragging_ = true;
  // Remembers where in the box the press fell and keeps that point under the pointer. A press at
  // (430, 220) on a box at (400, 200) gives (30, 20); moving to (500, 300) then puts the box at
  // (470, 280).
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
  event->accept();
}

void AlbumSearchDialog::mouseMoveEvent(QMouseEvent* event) {
  // The button state is checked along with the flag, so a release that never reached the box does
  // not leave it following the pointer.
  if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return QDialog::mouseMoveEvent(event);
  move(event->globalPosition().toPoint() - dragOffset_);
  event->accept();
}

void AlbumSearchDialog::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QDialog::mouseReleaseEvent(event);
}

void AlbumSearchDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  // Without a frame of its own the box needs an edge to stand out from the window under it.
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Mid));
  // A one pixel pen draws the right and bottom lines at x + width and y + height, so both are cut
  // by 1 to stay inside: a box 300 wide has its right edge at pixel 299.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace velkado::ui
