#pragma once
// "设置": the download parameters of one settings slot (threads, time-out, size limits). It changes
// the slot only on "确 定" with valid values; Escape and the close box cancel.
#include <QDialog>

#include "core/soft_setting.h"

class QLineEdit;

namespace velkado::ui {

class Desktop;

class CDlgDownSet : public QDialog {
  Q_OBJECT

 public:
  // `entry` is written only when the dialog ends with OK; `desktop` shows "参数错误".
  CDlgDownSet(ST_DOWNPARAM& entry, Desktop& desktop, QWidget* parent);

 private:
  void OnOk();

  ST_DOWNPARAM& entry_;
  Desktop& desktop_;
  QLineEdit* threadCount_;
  QLineEdit* timeoutSec_;
  QLineEdit* minSizeKB_;
  QLineEdit* maxSizeKB_;
};

}  // namespace velkado::ui
