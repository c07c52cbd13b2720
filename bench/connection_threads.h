#pragma once
// The benchmark's front servers run one thread per accepted connection; a `Conn` has `client`,
// `thread` and an atomic `done` set when its thread is about to end.
#include <list>
#include <memory>
#include <thread>
#include <utility>

namespace velkado::bench {

// Joins and forgets the connections whose thread has ended, then starts `run` on a new one for
// the accepted socket `fd`. The caller holds the lock that guards `conns`.
template <class Conn, class Run>
void StartConnectionThread(std::list<std::unique_ptr<Conn>>& conns, int fd, Run run) {
  for (auto it = conns.begin(); it != conns.end();) {
    if ((*it)->done) {
      (*it)->thread.join();
      it = conns.erase(it);
    } else {
      ++it;
    }
  }
  auto conn = std::make_unique<Conn>();
  conn->client = fd;
  Conn& ref = *conn;
  conns.push_back(std::move(conn));
  ref.thread = std::thread([run, &ref] { run(ref); });
}

}  // namespace velkado::bench
