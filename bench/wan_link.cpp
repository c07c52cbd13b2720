#include "wan_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench_support.h"
#include "connection_threads.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>

namespace velkado::bench {
namespace {

using Clock = std::chrono::steady_clock;

int ConnectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// One direction of a connection: chunks read from `from`, each written to `to` at its arrival time.
struct Direction {
  Direction(int source, int sink) : from(source), to(sink) {}
  int from, to;
  bool readOpen = true;                                            // `from` has not ended yet
  bool ended = false;                                              // its end has reached `to`
  std::deque<std::pair<Clock::time_point, std::string>> inFlight;  // an empty chunk is the end
};

}  // namespace

struct WanLink::Conn {
  int client = -1;
  std::thread thread;
  std::atomic<bool> done{false};
};

WanLink::WanLink(uint16_t targetPort, int roundTripMs, double megabitsPerSecond)
    : targetPort_(targetPort),
      halfTrip_(std::chrono::microseconds(roundTripMs * 500)),
      bytesPerSecond_(megabitsPerSecond * 1e6 / 8),
      linkFree_(Clock::now()) {
  listenFd_ = ListenOnLoopback(port_);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

WanLink::~WanLink() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
  acceptThread_.join();
  for (auto& conn : conns_) conn->thread.join();
  ::close(listenFd_);
  ::close(wakeFd_);
}

int WanLink::Connections() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

Clock::time_point WanLink::Departure(std::size_t bytes) {
  std::lock_guard lock(mutex_);
  const auto start = std::max(Clock::now(), linkFree_);
  linkFree_ = start + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double>(static_cast<double>(bytes) / bytesPerSecond_));
  return linkFree_;
}

void WanLink::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    if (fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    ++accepted_;
    StartConnectionThread(conns_, fd, [this](Conn& conn) { Run(conn); });
  }
}

void WanLink::Run(Conn& conn) {
  // The handshake: nothing passes for one round trip.
  pollfd wake{wakeFd_, POLLIN, 0};
  const int server = ::poll(&wake, 1, static_cast<int>(halfTrip_.count() / 500)) == 0 ? ConnectTo(targetPort_) : -1;
  const int one = 1;
  ::setsockopt(conn.client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (server >= 0) ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  Direction up{conn.client, server}, down{server, conn.client};
  bool broken = server < 0;
  char buffer[64 * 1024];
  while (!broken && !(up.ended && down.ended)) {
    auto now = Clock::now();
    int timeoutMs = -1;
    for (const Direction* d : {&up, &down}) {
      if (d->inFlight.empty()) continue;
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(d->inFlight.front().first - now).count();
      timeoutMs = timeoutMs < 0 ? static_cast<int>(std::max<long long>(wait, 0))
                                : std::min(timeoutMs, static_cast<int>(std::max<long long>(wait, 0)));
    }
    pollfd fds[3] = {
        {up.readOpen ? up.from : -1, POLLIN, 0}, {down.readOpen ? down.from : -1, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 3, timeoutMs) < 0 && errno != EINTR) break;
    if (fds[2].revents != 0) break;
    now = Clock::now();
    for (int i = 0; i < 2; ++i) {
      Direction& d = i == 0 ? up : down;
      if (!d.readOpen || fds[i].revents == 0) continue;
      const ssize_t n = ::recv(d.from, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      const std::size_t got = n > 0 ? static_cast<std::size_t>(n) : 0;
      const auto leaves = i == 1 && got > 0 ? Departure(got) : now;  // only the server's direction is rate-limited
      d.inFlight.emplace_back(leaves + halfTrip_, std::string(buffer, got));
      if (got == 0) d.readOpen = false;
    }
    now = Clock::now();
    for (Direction* d : {&up, &down}) {
      while (!d->inFlight.empty() && d->inFlight.front().first <= now) {
        const std::string& chunk = d->inFlight.front().second;
        if (chunk.empty()) {
          ::shutdown(d->to, SHUT_WR);
          d->ended = true;
        } else if (!SendAll(d->to, chunk)) {
          broken = true;
        }
        d->inFlight.pop_front();
      }
    }
  }
  if (server >= 0) ::close(server);
  ::close(conn.client);
  conn.done = true;
}

}  // namespace velkado::bench
