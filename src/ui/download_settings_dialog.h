#pragma once
// "设置": the download parameters of one settings slot (threads, time-out, size limits), the
// pace of page reads and the most pages of a list. It changes them only on "确 定" with valid
// values; Escape and the close box cancel.
#include <QDialog>

#include "core/settings.h"

class QLineEdit;

namespace velkado::ui {

class Desktop;

class DownloadSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `entry` is written only when the dialog ends with OK; `desktop` says which value is wrong.
  DownloadSettingsDialog(DownloadLimits& entry, ReadingPace& pace, std::uint16_t& maxPages, Desktop& desktop,
                         QWidget* parent);

 private:
  void OnOk();

  DownloadLimits& entry_;
  ReadingPace& pace_;
  std::uint16_t& maxPages_;
  Desktop& desktop_;
  QLineEdit* threadCount_;
  QLineEdit* timeoutSec_;
  QLineEdit* minSizeKB_;
  QLineEdit* maxSizeKB_;
  QLineEdit* pageGapSec_;
  QLineEdit* wallWaitSec_;
  QLineEdit* maxPagesEdit_;
};

}  // namespace velkado::ui
