#pragma once
// A loopback TCP proxy that makes the way to a server look like a long-distance link: a new
// connection waits one round trip before anything passes (the handshake), every chunk arrives half a
// round trip after it was sent in either direction, and everything the server sends shares one rate
// limit. For benchmarks only; this kernel has no netem.
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace velkado::bench {

class WanLink {
 public:
  // Forwards 127.0.0.1:Port() to 127.0.0.1:`targetPort`.
  WanLink(uint16_t targetPort, int roundTripMs, double megabitsPerSecond);
  ~WanLink();
  WanLink(const WanLink&) = delete;
  WanLink& operator=(const WanLink&) = delete;

  uint16_t Port() const { return port_; }
  int Connections() const;  // accepted so far

 private:
  struct Conn;
  void AcceptLoop();
  void Run(Conn& conn);
  // When a chunk of `bytes` handed to the server-to-client direction now leaves the link.
  std::chrono::steady_clock::time_point Departure(std::size_t bytes);

  const uint16_t targetPort_;
  const std::chrono::microseconds halfTrip_;
  const double bytesPerSecond_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point linkFree_;  // the shared direction is busy until then
  std::list<std::unique_ptr<Conn>> conns_;
  int accepted_ = 0;
  bool stopping_ = false;
  std::thread acceptThread_;
};

}  // namespace velkado::bench
