#pragma once
#include <QDialog>

namespace velkado::ui {

// The About box: the icon, the product name, the version and a few words on the program.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent);
};

}  // namespace velkado::ui
