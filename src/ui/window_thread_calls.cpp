#include "ui/window_thread_calls.h"

#include <utility>

namespace velkado::ui {

WindowThreadCalls::WindowThreadCalls() : owner_(std::this_thread::get_id()) {}

void WindowThreadCalls::Enqueue(const std::shared_ptr<Task>& task) {
  queue_.push_back(task);
  // By name, so Qt allocates the queued call itself; the work stays in our queue.
  QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

bool WindowThreadCalls::Run(const std::function<void()>& work) {
  if (OnWindowThread()) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
    }
    work();
    return true;
  }
  auto task = std::make_shared<Task>();
  task->work = work;
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  Enqueue(task);
  finished_.wait(lock, [&] { return task->done; });
  return task->ran;
}

void WindowThreadCalls::Post(std::function<void()> work) {
  auto task = std::make_shared<Task>();
  task->work = std::move(work);
  std::lock_guard lock(mutex_);
  if (!closed_) Enqueue(task);
}

void WindowThreadCalls::Drain() {
  for (;;) {
    std::shared_ptr<Task> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty() || closed_) return;
      task = queue_.front();
      queue_.pop_front();
    }
    // The work may open a modal box whose loop drains further calls meanwhile.
    task->work();
    std::lock_guard lock(mutex_);
    task->ran = true;
    task->done = true;
    finished_.notify_all();
  }
}

void WindowThreadCalls::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (const std::shared_ptr<Task>& task : queue_) task->done = true;
  queue_.clear();
  finished_.notify_all();
}

}  // namespace velkado::ui
