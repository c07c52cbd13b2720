#include "ui/suggestion_combo.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStringListModel>

namespace velkado::ui {

CComboBox2::CComboBox2(QWidget* parent) : QComboBox(parent), items_(new QStringListModel(this)) {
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

void CComboBox2::AddSuggestion(const QString& text) {
  QStringList list = items_->stringList();
  list.append(text);
  const QString typed = currentText();
  items_->setStringList(list);
  SetText(typed);  // a new model resets the edit text
}

void CComboBox2::ClearSuggestions() {
  const QString typed = currentText();
  items_->setStringList({});
  SetText(typed);
}

QStringList CComboBox2::Suggestions() const { return items_->stringList(); }

void CComboBox2::SetText(const QString& text) {
  setCurrentIndex(-1);
  setEditText(text);
}

}  // namespace velkado::ui
