/*
 * Lets the user prune a list of product addresses before the dialog is accepted. The text edit
 * holds the list's only copy here: the constructor fills it from the raw text, typing and
 * RemoveSelectedLines change it, and each change makes UpdateCount read it anew. ListLine builds
 * its result from that same text, so it reflects the edits made up to the call.
 */
#include "ui/address_list_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "analysis/address_list_count.h"
#include "analysis/typed_address.h"

namespace velkado::ui {

AddressListEditor::AddressListEditor(const QString& text, const QString& source, QWidget* parent)
    : QDialog(parent),
      lines_(new QPlainTextEdit(QString::fromStdU16String(AddressListLines(text.toStdU16String())))),
      count_(new QLabel),
      getAlbums_(new QPushButton(QStringLiteral("获取相册"))) {
  setObjectName(QStringLiteral("addressListEditor"));
  setWindowTitle(QStringLiteral("商品网址列表"));
  lines_->setObjectName(QStringLiteral("addressLines"));
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lines_->setMinimumSize(520, 320);
  count_->setObjectName(QStringLiteral("addressCount"));

  auto* remove = new QPushButton(QStringLiteral("删除选中的行"));
  remove->setObjectName(QStringLiteral("removeLinesButton"));
  connect(remove, &QPushButton::clicked, this, &AddressListEditor::RemoveSelectedLines);
  getAlbums_->setObjectName(QStringLiteral("listGetAlbumsButton"));
  getAlbums_->setDefault(true);
  connect(getAlbums_, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("取消"));
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lines_, &QPlainTextEdit::textChanged, this, &AddressListEditor::UpdateCount);

  auto* layout = new QVBoxLayout(this);
  if (!source.isEmpty()) {
    auto* from = new QLabel(QStringLiteral("从文件 %1 导入").arg(source));
    from->setObjectName(QStringLiteral("listSource"));
    layout->addWidget(from);
  }
  layout->addWidget(lines_, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(count_, 1);
  bottom->addWidget(remove);
  bottom->addWidget(getAlbums_);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  // The text went in before textChanged was connected, so the first count and the button's first
  // state have to be asked for here.
  UpdateCount();
}

QString AddressListEditor::ListLine() const {
  return QString::fromStdU16String(ProductListLine(lines_->toPlainText().toStdU16String()));
}

void AddressListEditor::UpdateCount() {
  const AddressListCount count = CountAddresses(lines_->toPlainText().toStdU16String());
  count_->setText(QString::fromStdU16String(AddressCountText(count)));
  // With no address left there is nothing to accept; the button comes back as soon as the count
  // reaches one.
  getAlbums_->setEnabled(count.addresses > 0);
}

// Widens the selection to whole lines; with nothing selected both ends are the cursor, and its
// line goes. In "a", "b", "c" the lines start at 0, 2 and 4: removing "b" cuts 2 to 4, while
// removing "c" cuts 3 to 5, the break before it included. The edit fires textChanged, which
// updates the count.
void AddressListEditor::RemoveSelectedLines() {
  QTextCursor cursor = lines_->textCursor();
  const QTextBlock first = lines_->document()->findBlock(cursor.selectionStart());
  const QTextBlock last = lines_->document()->findBlock(cursor.selectionEnd());
  cursor.beginEditBlock();
  cursor.setPosition(first.position());
  // The line break after the last line goes with it; the last line of all takes the one before.
  if (last.next().isValid()) {
    cursor.setPosition(last.next().position(), QTextCursor::KeepAnchor);
  } else {
    if (first.previous().isValid()) cursor.setPosition(first.previous().position() + first.previous().length() - 1);
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
  cursor.endEditBlock();
  lines_->setTextCursor(cursor);
}

}  // namespace velkado::ui
