#include "ui/suggestion_combo_box.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace velkado::ui {

SuggestionComboBox::SuggestionComboBox(QWidget* parent) : QComboBox(parent), items_(new QStringListModel(this)) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setModel(items_);
  setMaxVisibleItems(15);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* completer = new QCompleter(items_, this);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setFilterMode(Qt::MatchContains);
  completer->setCompletionMode(QCompleter::PopupCompletion);
  completer->setMaxVisibleItems(15);
  setCompleter(completer);
  lineEdit()->setClearButtonEnabled(true);
}

void SuggestionComboBox::AddSuggestion(const QString& text) {
  QStringList list = items_->stringList();
  list.append(text);
  const QString typed = currentText();
  items_->setStringList(list);
  SetText(typed);  // a new model resets the edit text
}

void SuggestionComboBox::ClearSuggestions() {
  const QString typed = currentText();
  items_->setStringList({});
  SetText(typed);
}

QStringList SuggestionComboBox::Suggestions() const { return items_->stringList(); }

void SuggestionComboBox::SetText(const QString& text) {
  setCurrentIndex(-1);
  setEditText(text);
}

}  // namespace velkado::ui
