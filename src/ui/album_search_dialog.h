#pragma once
// "相册搜索": the album search of the list grid and, in its second mode, the album filter. A
// borderless box that moves with a press anywhere on its background. The search is modeless and
// moves the grid's current row, never its selection; the filter runs modally and only gives its
// keyword.
#include <QDialog>
#include <QPoint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace velkado::ui {

class AlbumTable;
class Desktop;

class AlbumSearchDialog : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { kSearch, kFilter };

  AlbumSearchDialog(AlbumTable& grid, Mode mode, Desktop& desktop, QWidget* parent);

  // Search mode: shows the box centred over `over`.
  void ShowOver(QWidget* over);
  // Filter mode, after OK: the edit's text trimmed at both ends.
  std::u16string Keyword() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Search(bool downwards);

  AlbumTable& grid_;
  const Mode mode_;
  Desktop& desktop_;
  QLineEdit* keyword_;
  QCheckBox* matchCase_;
  QCheckBox* wholeText_;
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* close_;
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace velkado::ui
