#pragma once
// An editable box with stored suggestions (the address and save-folder boxes). Its drop-down
// lists every stored item; typing shows the items that contain the typed text, in any letter
// case, as they were stored: on Linux a folder written in other letters is another folder.
#include <QComboBox>
#include <QStringList>

class QStringListModel;

namespace velkado::ui {

class SuggestionComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit SuggestionComboBox(QWidget* parent = nullptr);

  // Adds `text` at the end of the stored items.
  void AddSuggestion(const QString& text);
  void ClearSuggestions();
  QStringList Suggestions() const;

  // The edit text, and setting it without opening the suggestions.
  QString Text() const { return currentText(); }
  void SetText(const QString& text);

 private:
  QStringListModel* items_;
};

}  // namespace velkado::ui
