#pragma once
// "设置": the file-name rules of one settings slot (prefixes, suffixes, the replacement, what a
// picture name is built from, the album folder), with the name a sample picture would get as the
// rules are typed. It changes the slot only on "确 定"; "取消", Escape and the close box cancel. Texts longer than 38 characters are cut without a word.
#include <QDialog>

#include "core/settings.h"
#include "core/settings_input.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace velkado::ui {

class Desktop;

class FileNameSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // `entry` is written only when the dialog ends with OK; `desktop` shows the help and the messages.
  FileNameSettingsDialog(NamingRules& entry, Desktop& desktop, QWidget* parent);

  // What link 1010 "前后缀说明" shows.
  static QString HelpText();

 private:
  NamingRulesInput Input() const;
  void OnOk();
  void UpdatePreview();

  NamingRules& entry_;
  Desktop& desktop_;
  QLineEdit* namePrefix_;
  QLineEdit* nameSuffix_;
  QLineEdit* replaceFrom_;
  QLineEdit* replaceTo_;
  QLineEdit* folderPrefix_;
  QLineEdit* folderSuffix_;
  QButtonGroup* nameBase_;
  QButtonGroup* folderMode_;
  QLabel* preview_;
};

}  // namespace velkado::ui
