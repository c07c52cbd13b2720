#pragma once
// The list editor: a pasted or imported list of product addresses, one a line, with a count that
// follows every change, so that lines can be removed before "获取相册".
#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velkado::ui {

class AddressListEditor : public QDialog {
 public:
  // `text` is any text naming products (a chat log, a spreadsheet column); `source` names where it
  // came from ("list.txt"), empty for a paste.
  AddressListEditor(const QString& text, const QString& source, QWidget* parent);

  // The products left, one after the other with a blank between, as the address box takes them.
  QString ListLine() const;

 private:
  void UpdateCount();
  void RemoveSelectedLines();

  QPlainTextEdit* lines_;
  QLabel* count_;
  QPushButton* getAlbums_;
};

}  // namespace velkado::ui
