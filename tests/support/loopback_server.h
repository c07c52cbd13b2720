#pragma once
// An HTTP server on 127.0.0.1 for tests and benchmarks. It replays scripted replies byte for byte
// (lying lengths, bodies in timed pieces, stalls, early close) and records every request it reads.
// One thread per connection; every wait in it ends when the server stops.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velkado::test {

// Every delay, pause and stall is cut to this, so a mistaken script cannot hold a test for long;
// it also ends an idle keep-alive connection and a send() the client never drains.
constexpr int kLoopbackMaxWaitMs = 120'000;

struct ReplyPiece {
  std::string bytes;
  int pauseAfterMs = 0;
};

struct ScriptedReply {
  // Raw bytes (status line, headers, body) written as they are, one flush per piece, then its pause.
  std::vector<ReplyPiece> pieces;
  int delayBeforeMs = 0;   // after the request arrived, before the first piece
  int stallAfterMs = 0;    // after the last piece the connection stays open and silent this long
  bool keepAlive = false;  // false: close after the reply; true: read the next request on it
  int idleCloseMs = 0;     // with keepAlive: close when no next request came within this long (0: the general limit)
  bool resetOnClose = false;  // close with a TCP reset instead of an orderly end
};

struct ReceivedRequest {
  std::string method, target, version;  // target as sent: "/a?b", or "http://host/a" through a proxy
  std::vector<std::pair<std::string, std::string>> headers;  // in order, names as sent
  std::string body;                                          // by Content-Length
  std::string rawHead;         // the bytes of the request line and headers, blank line included
  std::size_t connectionId = 0;  // 1 for the first connection the server accepted, then 2, ...
  std::size_t indexOnConnection = 0;  // 0 for a connection's first request

  // First header of that name, compared without case; "" when absent.
  std::string Header(std::string_view name) const;
};

using Handler = std::function<ScriptedReply(const ReceivedRequest&)>;

// Request heads over 64 KB get 431, bodies over 64 MB get 413, a malformed request gets 400; none
// of them is recorded. "Expect: 100-continue" is answered at once. At most 256 connections are
// served at the same time; further ones wait in the listen queue.
class LoopbackServer {
 public:
  LoopbackServer();  // binds 127.0.0.1 on a free port and accepts at once
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const;
  std::string Url(std::string_view path) const;  // "http://127.0.0.1:PORT" + path

  void Route(std::string target, ScriptedReply reply);
  // The first request gets replies[0], the next replies[1], ...; the last one repeats.
  void RouteSequence(std::string target, std::vector<ScriptedReply> replies);
  // Runs on the connection's thread, without the server's lock; it may call the server but not
  // Stop(), and Stop() waits for a handler that is running. An exception becomes a 500 reply.
  void RouteHandler(std::string target, Handler handler);
  void SetFallback(Handler handler);  // default: 404 with a small HTML body

  std::vector<ReceivedRequest> Requests() const;  // in arrival order (the newest 20000 at most)
  std::size_t RequestCount() const;               // all since the start or the last reset
  std::size_t ConnectionCount() const;            // connections accepted since then
  // A connection is open from its accept until its client closes it (a client that only
  // half-closes counts as closed). The peak is sampled at every accept and every request.
  int PeakConnections() const;
  int OpenConnections() const;
  void ResetCounters();  // forgets requests and counts; routes and sequence positions stay
  // Waits until no connection is being served (so every request is recorded); false at the limit.
  bool WaitUntilIdle(int timeoutMs = 5000) const;

  // Stops listening and ends every connection, interrupting waits. The destructor calls it.
  // Call it from one thread.
  void Stop();

 private:
  struct Connection;
  using ReplySource = std::function<std::shared_ptr<const ScriptedReply>(const ReceivedRequest&)>;

  void AcceptLoop();
  void Serve(Connection& connection);
  std::shared_ptr<const ScriptedReply> Dispatch(const ReceivedRequest& request);
  void Record(const ReceivedRequest& request);
  void ReapFinished();
  int CountOpenLocked() const;

  int listenFd_ = -1;
  int wakeFd_ = -1;  // an eventfd made readable once at stop, so every poll() wakes
  uint16_t port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, ReplySource, std::less<>> routes_;
  ReplySource fallback_;
  std::deque<ReceivedRequest> records_;
  std::size_t requestCount_ = 0;
  std::size_t connectionCount_ = 0;
  std::size_t nextConnectionId_ = 1;
  int serving_ = 0;  // connection threads not finished
  int peak_ = 0;
  std::list<std::unique_ptr<Connection>> connections_;
  std::thread acceptThread_;
};

// Status line, then Content-Length when given, then the extra lines, then the blank line.
std::string ReplyHead(int status, std::string_view reason, std::string extraHeaderLines,
                      std::optional<std::size_t> contentLength);

// One piece: ReplyHead plus the body. Without Content-Length the body ends at the close.
ScriptedReply HttpReply(int status, std::string_view reason, std::string body,
                        std::string extraHeaderLines = "", bool withContentLength = true);

// A reply with a Location header and an empty body.
ScriptedReply Redirect(int status, std::string location);

// "http://127.0.0.1:PORT" + path on a port that was free a moment ago: bound, read back and closed
// again, so nothing listens there and a connection is refused.
std::string ClosedPortUrl(std::string_view path);

// A chunked body ("Transfer-Encoding: chunked" goes in the head): each chunk, then the last chunk.
std::string ChunkedBytes(const std::vector<std::string>& chunks);

}  // namespace velkado::test
