#pragma once
// "设置": the download parameters of one settings slot (threads, time-out, size limits), the
// pace of page reads, the most pages of a list and when pages are read through the browser. It changes them only on "确 定" with valid
// values; Escape and the close box cancel.
#include <QDialog>

#include "core/settings.h"

class QComboBox;
class QLineEdit;

namespace velkado::ui {

class Desktop;

class DownloadSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `entry` is written only when the dialog ends with OK; `desktop` says which value is wrong.
  DownloadSettingsDialog(DownloadLimits& entry, ReadingPace& pace, std::uint16_t& maxPages, BrowserReading& reading,
                         Desktop& desktop, QWidget* parent);

 private:
  void OnOk();

  DownloadLimits& entry_;
  ReadingPace& pace_;
  std::uint16_t& maxPages_;
  BrowserReading& reading_;
  Desktop& desktop_;
  QLineEdit* threadCount_;
  QLineEdit* timeoutSec_;
  QLineEdit* minSizeKB_;
  QLineEdit* maxSizeKB_;
  QLineEdit* pageGapSec_;
  QLineEdit* wallWaitSec_;
  QLineEdit* maxPagesEdit_;
  QComboBox* readingCombo_;
};

}  // namespace velkado::ui
