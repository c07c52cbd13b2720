#include "net/connection_pool.h"

#include <curl/curl.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

#include "text/text_helpers.h"

namespace velkado {
namespace {

// Connections one lane keeps open: the page host and a few picture hosts are plenty.
constexpr long kConnectionsPerLane = 4;

// "scheme://host:port" of an address; empty when it has none.
std::string OriginOf(const std::string& url) {
  std::string origin;
  CURLU* u = curl_url();
  if (!u) return origin;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
    if (scheme && host && port) origin = std::string(scheme) + "://" + host + ":" + port;
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
  }
  curl_url_cleanup(u);
  return FoldAz(std::move(origin));
}

}  // namespace

struct ConnectionPool::Impl {
  struct Idle {
    CURLM* multi;
    std::vector<std::string> origins;
  };
  mutable std::mutex mutex;
  std::vector<Idle> idle;  // given back longest ago first
  int lanes = 0;
};

ConnectionPool::ConnectionPool() : impl_(std::make_unique<Impl>()) {}

ConnectionPool::~ConnectionPool() {
  for (const Impl::Idle& lane : impl_->idle) curl_multi_cleanup(lane.multi);
}

ConnectionPool::Lane ConnectionPool::Borrow(const std::string& url) {
  const std::string origin = OriginOf(url);
  {
    std::lock_guard lock(impl_->mutex);
    auto& idle = impl_->idle;
    if (!idle.empty()) {
      auto match = std::find_if(idle.rbegin(), idle.rend(), [&](const Impl::Idle& lane) {
        return std::find(lane.origins.begin(), lane.origins.end(), origin) != lane.origins.end();
      });
      // No lane knows the host: the one used longest ago, whose connections are the least likely to be wanted.
      const auto chosen = match != idle.rend() ? std::prev(match.base()) : idle.begin();
      Lane lane(*this, chosen->multi, std::move(chosen->origins));
      idle.erase(chosen);
      return lane;
    }
    ++impl_->lanes;
  }
  CURLM* multi = curl_multi_init();
  if (multi) curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, kConnectionsPerLane);
  return Lane(*this, multi, {});
}

int ConnectionPool::LaneCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->lanes;
}

void ConnectionPool::GiveBack(void* multi, std::vector<std::string> origins) {
  std::lock_guard lock(impl_->mutex);
  if (!multi) {
    --impl_->lanes;
    return;
  }
  impl_->idle.push_back({static_cast<CURLM*>(multi), std::move(origins)});
}

ConnectionPool::Lane::Lane(ConnectionPool& pool, void* multi, std::vector<std::string> origins)
    : pool_(&pool), multi_(multi), origins_(std::move(origins)) {}

ConnectionPool::Lane::Lane(Lane&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)), multi_(other.multi_), origins_(std::move(other.origins_)) {}

ConnectionPool::Lane::~Lane() {
  if (pool_) pool_->GiveBack(multi_, std::move(origins_));
}

void ConnectionPool::Lane::Visited(const std::string& url) {
  std::string origin = OriginOf(url);
  if (origin.empty()) return;
  origins_.erase(std::remove(origins_.begin(), origins_.end(), origin), origins_.end());
  origins_.insert(origins_.begin(), std::move(origin));
  if (origins_.size() > static_cast<std::size_t>(kConnectionsPerLane)) origins_.resize(kConnectionsPerLane);
}

}  // namespace velkado
