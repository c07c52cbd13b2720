/*
 * Stands in for the desktop so that code which would wait for a person runs straight through. A
 * test queues its answers first and then drives the window; an override notes what it was asked,
 * takes the front answer of its queue and returns without waiting. Afterwards the test reads the
 * notes through getters that return copies. One mutex covers the whole state, so the window may
 * call from another thread than the test's.
 */
#pragma once
// The desktop as the window tests answer it: boxes are recorded and answered from a script at
// once, nothing is opened or launched.
#include <QStringList>
#include <QUrl>
#include <deque>
#include <mutex>
#include <vector>

#include "ui/desktop.h"

namespace velkado::test {

class ScriptedDesktop : public ui::Desktop {
 public:
  void Inform(QWidget*, const QString& text) override {
    std::lock_guard lock(mutex_);
    informed_.append(text);
  }
  bool AskYesNo(QWidget*, const QString& title, const QString& text) override {
    std::lock_guard lock(mutex_);
    asked_.append(title + QLatin1Char('|') + text);
    // The question is noted before this check, so it shows in Asked() even with no answer left.
    // After one AnswerNext(true), two questions get true and then false.
    if (answers_.empty()) return false;
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  QString ChooseFolder(QWidget*, const QString&, const QString&) override {
    std::lock_guard lock(mutex_);
    // Not used up like the queued answers: the same folder comes back at each showing until it is
    // set again, and an empty string before that.
    return chosenFolder_;
  }
  QString ChooseSaveFile(QWidget*, const QString& filter, const QString& defaultSuffix) override {
    std::lock_guard lock(mutex_);
    saveDialogs_.append(filter + QLatin1Char('|') + defaultSuffix);
    if (saveFiles_.empty()) return {};
    const QString file = saveFiles_.front();
    saveFiles_.pop_front();
    return file;
  }
  QString ChooseOpenFile(QWidget*, const QString& title, const QString& filters) override {
    std::lock_guard lock(mutex_);
    openDialogs_.append(title + QLatin1Char('|') + filters);
    if (openFiles_.empty()) return {};
    const QString file = openFiles_.front();
    openFiles_.pop_front();
    return file;
  }
  void Open(const QUrl& url) override {
    std::lock_guard lock(mutex_);
    opened_.push_back(url);
  }

  // Must come before the question, since AskYesNo does not wait for an answer to arrive.
  void AnswerNext(bool yes) {
    std::lock_guard lock(mutex_);
    answers_.push_back(yes);
  }
  // The next answers of the save-file dialog, one per showing; none left: cancelled.
  void AnswerSaveFile(const QString& file) {
    std::lock_guard lock(mutex_);
    saveFiles_.push_back(file);
  }
  // The next answers of the open-file dialog, one per showing; none left: cancelled.
  void AnswerOpenFile(const QString& file) {
    std::lock_guard lock(mutex_);
    openFiles_.push_back(file);
  }
  QStringList OpenDialogs() const {
    std::lock_guard lock(mutex_);
    return openDialogs_;
  }
  QStringList SaveDialogs() const {
    std::lock_guard lock(mutex_);
    return saveDialogs_;
  }
  void SetChosenFolder(const QString& folder) {
    std::lock_guard lock(mutex_);
    chosenFolder_ = folder;
  }
  QStringList Informed() const {
    std::lock_guard lock(mutex_);
    return informed_;
  }
  QStringList Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }
  std::vector<QUrl> Opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  // Mutable because the const getters lock it too.
  mutable std::mutex mutex_;
  QStringList informed_, asked_, saveDialogs_, openDialogs_;
  std::deque<bool> answers_;
  std::deque<QString> saveFiles_, openFiles_;
  QString chosenFolder_;
  std::vector<QUrl> opened_;
};

}  // namespace velkado::test
