#pragma once
// What the window asks of the desktop: modal boxes, the folder browser and the default handlers of
// addresses and folders. The program uses the system's; tests put in scripted answers, so no
// modal loop waits for a person and nothing is launched.
#include <QString>
#include <QUrl>

class QWidget;

namespace velkado::ui {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // A modal box with one OK button, captioned "Velkado"; returns when it is closed.
  virtual void Inform(QWidget* parent, const QString& text) = 0;
  // A modal question with the buttons Yes and No; true for Yes.
  virtual bool AskYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
  // The folder browser; an empty text when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) = 0;
  // The save-file dialog with one filter ("label(*.ext)"); an empty text when cancelled. It never
  // asks about an existing file itself: the caller does, through AskYesNo.
  virtual QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix) = 0;
  // The open-file dialog for an existing file, with the filters given ("label(*.ext);;..."); an
  // empty text when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filters) = 0;
  // The desktop's default handler for a web address or a local folder; does not wait.
  virtual void Open(const QUrl& url) = 0;
};

class SystemDesktop : public Desktop {
 public:
  void Inform(QWidget* parent, const QString& text) override;
  bool AskYesNo(QWidget* parent, const QString& title, const QString& text) override;
  QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override;
  QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& defaultSuffix) override;
  QString ChooseOpenFile(QWidget* parent, const QString& title, const QString& filters) override;
  void Open(const QUrl& url) override;
};

}  // namespace velkado::ui
