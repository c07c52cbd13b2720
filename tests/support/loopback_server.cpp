#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace velkado::test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;
// What a connection reads ahead (a pipelined request) while it pauses in a reply.
constexpr std::size_t kMaxReadAhead = 1024 * 1024;
constexpr std::size_t kMaxRecords = 20'000;
constexpr int kMaxConnections = 256;

int ClampMs(int ms) { return std::clamp(ms, 0, kLoopbackMaxWaitMs); }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "http://host:1/p?q" -> "/p?q"; nothing for an origin-form target.
std::optional<std::string> PathOfAbsolute(std::string_view target) {
  const auto scheme = target.find("://");
  if (scheme == std::string_view::npos || scheme == 0 || target.front() == '/') return std::nullopt;
  const std::string_view rest = target.substr(scheme + 3);
  const auto start = rest.find_first_of("/?");
  if (start == std::string_view::npos) return std::string("/");
  if (rest[start] == '?') return "/" + std::string(rest.substr(start));
  return std::string(rest.substr(start));
}

std::string_view ReasonFor(int status) {
  switch (status) {
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

std::shared_ptr<const ScriptedReply> ErrorReply(int status, std::string body = "") {
  return std::make_shared<const ScriptedReply>(
      HttpReply(status, ReasonFor(status), std::move(body), "Connection: close\r\n"));
}

// One connection's socket and read buffer. The socket is non-blocking and every wait also
// polls the server's wake fd, so a stop interrupts any wait at once.
class Session {
 public:
  Session(int fd, int wakeFd) : fd_(fd), wakeFd_(wakeFd) {}

  enum class Outcome { Request, Closed, Bad };

  // Reads the next request; on Bad, `badStatus` is the status to answer with.
  Outcome ReadRequest(ReceivedRequest& out, int& badStatus, int idleMs) {
    const auto idleEnd = Clock::now() + std::chrono::milliseconds(idleMs);
    std::size_t headEnd;
    while ((headEnd = pending_.find("\r\n\r\n")) == std::string::npos) {
      if (pending_.size() > kMaxHeadBytes) return Bad(badStatus, 431);
      if (!Await(POLLIN, idleEnd) || !Fill()) return Outcome::Closed;
    }
    const std::size_t headLength = headEnd + 4;
    if (headLength > kMaxHeadBytes) return Bad(badStatus, 431);
    out.rawHead = pending_.substr(0, headLength);

    std::string_view head(out.rawHead);
    head.remove_suffix(4);
    const auto lineEnd = head.find("\r\n");
    const std::string_view requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace) return Bad(badStatus, 400);
    out.method = requestLine.substr(0, firstSpace);
    out.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    out.version = requestLine.substr(lastSpace + 1);
    if (out.method.empty() || out.target.empty() || out.version.empty()) return Bad(badStatus, 400);

    std::size_t contentLength = 0;
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    while (!rest.empty()) {
      const auto end = rest.find("\r\n");
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
      const auto colon = line.find(':');
      if (colon == std::string_view::npos || colon == 0) return Bad(badStatus, 400);
      const std::string_view name = line.substr(0, colon);
      const std::string_view value = Trim(line.substr(colon + 1));
      if (EqualsNoCase(name, "Content-Length")) {
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), contentLength);
        if (ec == std::errc::result_out_of_range) return Bad(badStatus, 413);
        if (ec != std::errc() || ptr != value.data() + value.size()) return Bad(badStatus, 400);
      }
      out.headers.emplace_back(name, value);
    }
    if (contentLength > kMaxBodyBytes) return Bad(badStatus, 413);

    const std::size_t needed = headLength + contentLength;
    // Clients that ask to continue (libcurl for larger bodies) would otherwise wait a second.
    if (pending_.size() < needed && EqualsNoCase(out.Header("Expect"), "100-continue") &&
        !Send("HTTP/1.1 100 Continue\r\n\r\n")) {
      return Outcome::Closed;
    }
    while (pending_.size() < needed) {
      if (!Await(POLLIN, idleEnd) || !Fill()) return Outcome::Closed;
    }
    out.body = pending_.substr(headLength, contentLength);
    pending_.erase(0, needed);
    return Outcome::Request;
  }

  // Writes all of `bytes`; false when the client is gone or the server stops.
  bool Send(std::string_view bytes) {
    auto deadline = Clock::now() + std::chrono::milliseconds(kLoopbackMaxWaitMs);
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        deadline = Clock::now() + std::chrono::milliseconds(kLoopbackMaxWaitMs);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!Await(POLLOUT, deadline)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  // Sleeps `ms`, reading ahead whatever the client sends meanwhile; false when the client is
  // gone (closed, reset or half-closed) or the server stops.
  bool Wait(int ms) {
    ms = ClampMs(ms);
    if (ms == 0) return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return true;
      pollfd fds[2] = {{fd_, static_cast<short>(pending_.size() < kMaxReadAhead ? POLLIN : 0), 0},
                       {wakeFd_, POLLIN, 0}};
      const int rc = ::poll(fds, 2, static_cast<int>(left));
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0 || fds[1].revents != 0) return false;
      if (rc == 0) continue;
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
      if ((fds[0].revents & POLLIN) != 0 && !Fill()) return false;
    }
  }

  void Close(bool reset) {
    if (reset) {
      const linger abortive{1, 0};
      ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    } else {
      // Unread input at close() makes the kernel send a reset, which can destroy reply bytes
      // the client has not read yet: end our side first, then drop what is already here.
      ::shutdown(fd_, SHUT_WR);
      char sink[4096];
      for (int i = 0; i < 256 && ::recv(fd_, sink, sizeof sink, 0) > 0; ++i) {
      }
    }
    ::close(fd_);
  }

 private:
  Outcome Bad(int& badStatus, int status) {
    badStatus = status;
    return Outcome::Bad;
  }

  // Waits until the socket is ready for `events`; false on stop or at the deadline.
  bool Await(short events, Clock::time_point deadline) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fds[2] = {{fd_, events, 0}, {wakeFd_, POLLIN, 0}};
      const int rc = ::poll(fds, 2, static_cast<int>(left));
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0 || fds[1].revents != 0) return false;
      if (rc > 0) return true;  // ready, or an error the next read or send reports
    }
  }

  // Appends what has arrived; false at the end of the stream or on an error.
  bool Fill() {
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n > 0) {
        pending_.append(buffer, static_cast<std::size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  int fd_;
  int wakeFd_;
  std::string pending_;
};

[[noreturn]] void ThrowErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace

struct LoopbackServer::Connection {
  int fd = -1;
  std::size_t id = 0;
  std::thread thread;
  bool done = false;  // under mutex_
};

std::string ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return {};
}

LoopbackServer::LoopbackServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listenFd_ < 0) ThrowErrno("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, SOMAXCONN) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    const int error = errno;
    ::close(listenFd_);
    throw std::system_error(error, std::generic_category(), "listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    const int error = errno;
    ::close(listenFd_);
    throw std::system_error(error, std::generic_category(), "eventfd");
  }
  fallback_ = [](const ReceivedRequest&) {
    return std::make_shared<const ScriptedReply>(
        HttpReply(404, "Not Found", "<html><body><h1>404 Not Found</h1></body></html>",
                  "Content-Type: text/html\r\n"));
  };
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
  Stop();
  ::close(wakeFd_);
}

void LoopbackServer::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
  if (acceptThread_.joinable()) acceptThread_.join();
  std::list<std::unique_ptr<Connection>> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection->thread.join();
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
}

uint16_t LoopbackServer::Port() const { return port_; }

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LoopbackServer::Route(std::string target, ScriptedReply reply) {
  auto shared = std::make_shared<const ScriptedReply>(std::move(reply));
  std::lock_guard lock(mutex_);
  routes_[std::move(target)] = [shared](const ReceivedRequest&) { return shared; };
}

void LoopbackServer::RouteSequence(std::string target, std::vector<ScriptedReply> replies) {
  if (replies.empty()) throw std::invalid_argument("RouteSequence needs at least one reply");
  std::vector<std::shared_ptr<const ScriptedReply>> shared;
  for (auto& reply : replies) shared.push_back(std::make_shared<const ScriptedReply>(std::move(reply)));
  auto next = std::make_shared<std::atomic<std::size_t>>(0);
  std::lock_guard lock(mutex_);
  routes_[std::move(target)] = [shared = std::move(shared), next](const ReceivedRequest&) {
    const std::size_t index = next->fetch_add(1);
    return shared[std::min(index, shared.size() - 1)];
  };
}

void LoopbackServer::RouteHandler(std::string target, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[std::move(target)] = [handler = std::move(handler)](const ReceivedRequest& request) {
    return std::make_shared<const ScriptedReply>(handler(request));
  };
}

void LoopbackServer::SetFallback(Handler handler) {
  std::lock_guard lock(mutex_);
  fallback_ = [handler = std::move(handler)](const ReceivedRequest& request) {
    return std::make_shared<const ScriptedReply>(handler(request));
  };
}

std::vector<ReceivedRequest> LoopbackServer::Requests() const {
  std::lock_guard lock(mutex_);
  return {records_.begin(), records_.end()};
}

std::size_t LoopbackServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requestCount_;
}

std::size_t LoopbackServer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return connectionCount_;
}

int LoopbackServer::PeakConnections() const {
  std::lock_guard lock(mutex_);
  return peak_;
}

int LoopbackServer::OpenConnections() const {
  std::lock_guard lock(mutex_);
  return CountOpenLocked();
}

bool LoopbackServer::WaitUntilIdle(int timeoutMs) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return serving_ == 0; });
}

// Asks the kernel which clients have not closed their end yet. A client that reconnects right
// after closing is seen closed by then, where a count kept by the serving threads would lag.
int LoopbackServer::CountOpenLocked() const {
  std::vector<pollfd> fds;
  for (const auto& connection : connections_) {
    if (connection->fd >= 0) fds.push_back({connection->fd, POLLRDHUP, 0});
  }
  if (fds.empty()) return 0;
  while (::poll(fds.data(), fds.size(), 0) < 0 && errno == EINTR) {
  }
  return static_cast<int>(std::count_if(fds.begin(), fds.end(), [](const pollfd& fd) {
    return (fd.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) == 0;
  }));
}

void LoopbackServer::ResetCounters() {
  std::lock_guard lock(mutex_);
  records_.clear();
  requestCount_ = 0;
  connectionCount_ = 0;
  peak_ = CountOpenLocked();
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    ReapFinished();
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || serving_ < kMaxConnections; });
      if (stopping_) return;
    }
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    const int rc = ::poll(fds, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || fds[1].revents != 0) return;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: the pending connection stays queued; try again shortly.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; });
      }
      continue;
    }
    // Each piece must leave at once, not wait for Nagle's algorithm.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(fd);
      return;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->id = nextConnectionId_++;
    Connection& ref = *connection;
    connections_.push_back(std::move(connection));
    try {
      ref.thread = std::thread([this, &ref] { Serve(ref); });
    } catch (const std::system_error&) {
      connections_.pop_back();
      ::close(fd);
      continue;
    }
    ++serving_;
    ++connectionCount_;
    peak_ = std::max(peak_, CountOpenLocked());
  }
}

void LoopbackServer::ReapFinished() {
  std::list<std::unique_ptr<Connection>> finished;
  {
    std::lock_guard lock(mutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
      const auto next = std::next(it);
      if ((*it)->done) finished.splice(finished.end(), connections_, it);
      it = next;
    }
  }
  for (auto& connection : finished) connection->thread.join();
}

void LoopbackServer::Serve(Connection& connection) {
  Session session(connection.fd, wakeFd_);
  bool reset = false;
  int idleMs = kLoopbackMaxWaitMs;  // how long the connection may wait for its next request
  for (std::size_t index = 0;; ++index) {
    ReceivedRequest request;
    int badStatus = 0;
    const auto outcome = session.ReadRequest(request, badStatus, idleMs);
    if (outcome == Session::Outcome::Closed) break;
    if (outcome == Session::Outcome::Bad) {
      session.Send(ErrorReply(badStatus)->pieces.front().bytes);
      break;
    }
    request.connectionId = connection.id;
    request.indexOnConnection = index;
    Record(request);

    const auto reply = Dispatch(request);
    reset = reply->resetOnClose;
    bool delivered = session.Wait(reply->delayBeforeMs);
    for (const auto& piece : reply->pieces) {
      if (!delivered) break;
      delivered = session.Send(piece.bytes) && session.Wait(piece.pauseAfterMs);
    }
    if (!delivered || !session.Wait(reply->stallAfterMs) || !reply->keepAlive) break;
    idleMs = reply->idleCloseMs > 0 ? ClampMs(reply->idleCloseMs) : kLoopbackMaxWaitMs;
  }
  {
    // Observers poll connection.fd under the lock; it must leave the list before it closes.
    std::lock_guard lock(mutex_);
    connection.fd = -1;
  }
  session.Close(reset);
  {
    std::lock_guard lock(mutex_);
    --serving_;
    connection.done = true;
  }
  changed_.notify_all();
}

std::shared_ptr<const ScriptedReply> LoopbackServer::Dispatch(const ReceivedRequest& request) {
  ReplySource source;
  {
    std::lock_guard lock(mutex_);
    auto it = routes_.find(request.target);
    if (it == routes_.end()) {
      if (const auto path = PathOfAbsolute(request.target)) it = routes_.find(*path);
    }
    source = it != routes_.end() ? it->second : fallback_;
  }
  try {
    return source(request);
  } catch (const std::exception& error) {
    // A failing test handler answers 500 with its message rather than ending the process.
    return ErrorReply(500, error.what());
  }
}

void LoopbackServer::Record(const ReceivedRequest& request) {
  std::lock_guard lock(mutex_);
  records_.push_back(request);
  if (records_.size() > kMaxRecords) records_.pop_front();
  ++requestCount_;
  peak_ = std::max(peak_, CountOpenLocked());
}

std::string ReplyHead(int status, std::string_view reason, std::string extraHeaderLines,
                      std::optional<std::size_t> contentLength) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
  head += extraHeaderLines;
  head += "\r\n";
  return head;
}

ScriptedReply HttpReply(int status, std::string_view reason, std::string body, std::string extraHeaderLines,
                        bool withContentLength) {
  const std::optional<std::size_t> length =
      withContentLength ? std::optional<std::size_t>(body.size()) : std::nullopt;
  ScriptedReply reply;
  reply.pieces.push_back({ReplyHead(status, reason, std::move(extraHeaderLines), length) + body, 0});
  return reply;
}

ScriptedReply Redirect(int status, std::string location) {
  return HttpReply(status, ReasonFor(status), "", "Location: " + location + "\r\n");
}

std::string ChunkedBytes(const std::vector<std::string>& chunks) {
  std::string out;
  for (const auto& chunk : chunks) {
    if (chunk.empty()) continue;  // an empty chunk would end the body early
    char size[32];
    const auto result = std::to_chars(size, size + sizeof size, chunk.size(), 16);
    out.append(size, result.ptr);
    out += "\r\n";
    out += chunk;
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

std::string ClosedPortUrl(std::string_view path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + std::string(path);
}

}  // namespace velkado::test
