#pragma once
#include <memory>
#include <string>
#include <vector>

namespace velkado {

// The run's idle connections, kept between attempts so that the next picture from a host goes out
// on a connection that is already open (no new TCP or TLS handshake).
//
// Each lane is a libcurl multi handle; its own connection cache holds the connections its transfers
// left open. An attempt borrows a whole lane for its transfer and gives it back afterwards, so a
// lane's connections are only ever touched by one thread at a time. (libcurl's shared connection
// cache, CURL_LOCK_DATA_CONNECT, is not safe across threads in the libcurl we build on.) A transfer
// that failed, timed out or was cut off ends its connection in libcurl, so such a connection is
// never offered again; one the server closed while idle is noticed and replaced by a new one.
class ConnectionPool {
 public:
  ConnectionPool();
  ~ConnectionPool();
  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // A borrowed lane. Giving it back (at destruction) notes the origins it now holds connections to.
  class Lane {
   public:
    Lane(Lane&& other) noexcept;
    Lane& operator=(Lane&&) = delete;
    ~Lane();
    void* Multi() const { return multi_; }  // the CURLM*; null when none could be made
    // An origin this lane's last transfer talked to ("scheme://host:port").
    void Visited(const std::string& url);

   private:
    friend class ConnectionPool;
    Lane(ConnectionPool& pool, void* multi, std::vector<std::string> origins);
    ConnectionPool* pool_;
    void* multi_;
    std::vector<std::string> origins_;  // newest first
  };

  // Prefers an idle lane that has a connection to the origin of `url`; else the idle lane used
  // longest ago; else a new lane.
  Lane Borrow(const std::string& url);

  int LaneCount() const;

 private:
  struct Impl;
  void GiveBack(void* multi, std::vector<std::string> origins);
  std::unique_ptr<Impl> impl_;
};

}  // namespace velkado
