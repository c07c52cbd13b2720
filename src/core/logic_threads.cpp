#include "core/logic_threads.h"

#include <thread>
#include <utility>

namespace velkado {

bool LogicThreads::Start(std::function<void()> body) {
  live_.Enter();
  std::thread thread;
  const bool started = starter_(thread, [this, body = std::move(body)]() mutable {
    body();
    body = nullptr;  // whatever it holds goes before the count says the thread is done
    live_.Leave();
  });
  if (!started) {
    live_.Leave();
    return false;
  }
  thread.detach();
  return true;
}

}  // namespace velkado
