#pragma once
// Runs work on the window's thread for callers on any thread. A caller on another thread waits
// until its work has run; a caller on the window's thread runs it at once, so the window never
// waits for itself. After Close nothing runs any more and every caller returns at once: threads
// that outlive the window find it gone instead of touching it.
//
// The work and its completion pass through our own lock, not only through Qt's event queue, so
// the hand-over is visible to the thread sanitizer.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace velkado::ui {

class WindowThreadCalls : public QObject {
  Q_OBJECT

 public:
  // Lives on the thread that creates it, which must be the window's.
  WindowThreadCalls();

  // Runs `work` on the window's thread and returns when it has run. False, without running it,
  // once closed.
  bool Run(const std::function<void()>& work);
  // Queues `work` without waiting.
  void Post(std::function<void()> work);
  // From now on nothing runs; callers waiting for queued work return. Window thread only.
  void Close();
  bool OnWindowThread() const { return std::this_thread::get_id() == owner_; }

 private slots:
  void Drain();

 private:
  struct Task {
    std::function<void()> work;
    bool done = false;  // run, or dropped by Close
    bool ran = false;
  };

  void Enqueue(const std::shared_ptr<Task>& task);

  const std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Task>> queue_;
  bool closed_ = false;
};

}  // namespace velkado::ui
