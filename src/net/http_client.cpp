#include "net/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "net/browser_identity.h"
#include "net/connection_pool.h"
#include "net/cookie_store.h"
#include "net/gzip.h"
#include "text/code_page.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

using Clock = std::chrono::steady_clock;

constexpr long READ_BUFFER = 102400;
constexpr std::size_t ADDRESS_PART_LIMIT = 2084;
#ifndef VELKADO_READ_PAUSE_MS
#define VELKADO_READ_PAUSE_MS 10
#endif
constexpr auto PAUSE_AFTER_READ = std::chrono::milliseconds(VELKADO_READ_PAUSE_MS);
// How often the wait loop looks at the clock: time-outs are exact to this.
constexpr int POLL_SLICE_MS = 20;

// State of one attempt, seen by libcurl's callbacks.
struct Attempt {
  Attempt(const HttpRequest& r, HttpResponse& s) : request(r), response(s) {}
  const HttpRequest& request;
  HttpResponse& response;
  bool trimming = false;
  uint64_t minBytes = 0;
  uint64_t maxBytes = 0;  // 0: no upper limit

  std::string headerBlock;  // header lines of the reply being received
  bool haveHeaders = false;
  bool inBody = false;      // the reply's header block is complete: reads are timed by readTimeoutMs
  bool checkedLength = false;
  bool failed = false;
  bool stopped = false;  // the caller's stop flag ended it
  FetchFailure sizeFailure = FetchFailure::None;  // which limit a failed attempt broke
  bool endMarkerSeen = false;
  bool setsCookies = false;
  uint64_t bodyBytes = 0;  // body bytes received so far, before any trimming
  // A compressed reply is inflated as it arrives, only to be measured: the limit holds for the
  // text it unpacks to as well, so a small bomb cannot pass.
  std::unique_ptr<GzipInflater> inflater;
  curl_off_t uploaded = 0;
  Clock::time_point lastActivity = Clock::now();

  // Refuses a reply by its announced length before any of its body is read.
  bool AnnouncedLengthFits() {
    checkedLength = true;
    static constexpr std::string_view key = "Content-Length:";
    const auto p = headerBlock.find(key);
    if (p == std::string::npos) return true;
    std::size_t i = p + key.size();
    while (i < headerBlock.size() && (headerBlock[i] == ' ' || headerBlock[i] == '\t')) ++i;
    uint64_t length = 0;
    for (; i < headerBlock.size() && headerBlock[i] >= '0' && headerBlock[i] <= '9'; ++i) {
      length = std::min<uint64_t>(length * 10 + static_cast<uint64_t>(headerBlock[i] - '0'), uint64_t{1} << 62);
    }
    return SizeFits(length);
  }

  bool SizeFits(uint64_t size) {
    if (size < minBytes) sizeFailure = FetchFailure::TooSmall;
    if (maxBytes != 0 && size > maxBytes) sizeFailure = FetchFailure::TooLarge;
    return sizeFailure == FetchFailure::None;
  }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && FoldAz(std::string(text.substr(0, prefix.size()))) == prefix;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& a = *static_cast<Attempt*>(user);
  const std::string_view line(data, size * count);
  a.lastActivity = Clock::now();
  if (line.starts_with("HTTP/")) {  // a new reply (after a redirect or an interim reply) starts afresh
    a.headerBlock.clear();
    a.inBody = false;
  }
  a.headerBlock.append(line);
  a.haveHeaders = true;
  if (line == "\r\n" || line == "\n") a.inBody = true;
  if (StartsWithNoCase(line, "set-cookie:")) a.setsCookies = true;
  return line.size();
}

void TrimWhileReading(std::string& body, const std::string& startMarker, const std::string& endMarker,
                      bool& endSeen) {
  if (!startMarker.empty()) {
    for (auto p = body.find(startMarker); p != std::string::npos; p = body.find(startMarker))
      body.erase(0, p + startMarker.size());
  }
  if (!endMarker.empty()) {
    if (auto p = body.find(endMarker); p != std::string::npos) {
      body.erase(p);
      endSeen = true;
    }
  }
}

bool InflatedSizeFits(Attempt& a, const char* data, std::size_t n) {
  GzipInflater& inflater = *a.inflater;
  // A stream that ends or breaks here is not measured further: the reader inflates no more of it either.
  inflater.Feed(data, n, [&](const char*, std::size_t) { return inflater.Produced() <= a.maxBytes; });
  if (inflater.Produced() <= a.maxBytes) return true;
  a.sizeFailure = FetchFailure::TooLarge;
  return false;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& a = *static_cast<Attempt*>(user);
  const std::size_t n = size * count;
  a.lastActivity = Clock::now();
  a.bodyBytes += n;
  if (!a.checkedLength) {
    if (!a.AnnouncedLengthFits()) {
      a.failed = true;
      return 0;
    }
    // Compressed bytes cannot be searched for markers, and a saved file keeps the whole reply.
    const bool compressed = a.headerBlock.find("gzip") != std::string::npos;
    a.trimming = a.request.savePath.empty() && !compressed;
    if (compressed && a.maxBytes != 0) a.inflater = std::make_unique<GzipInflater>();
  }
  if (a.inflater && !InflatedSizeFits(a, data, n)) {
    a.failed = true;
    return 0;
  }
  a.response.body.append(data, n);
  if (a.trimming) {
    TrimWhileReading(a.response.body, a.response.startMarker, a.response.endMarker, a.endMarkerSeen);
    if (a.endMarkerSeen) return 0;  // the rest of the reply is not read
  }
  // Checked as bytes arrive: libcurl's own size limit misses replies without a length.
  if (a.maxBytes != 0 && a.response.body.size() > a.maxBytes) {
    a.sizeFailure = FetchFailure::TooLarge;
    a.failed = true;
    return 0;
  }
  return n;
}

int OnConnected(void* user, char*, char*, int, int) {
  auto& a = *static_cast<Attempt*>(user);
  a.lastActivity = Clock::now();  // from here on the request and its reply are timed
  a.inBody = false;
  return CURL_PREREQFUNC_OK;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  auto& a = *static_cast<Attempt*>(user);
  if (ulnow > a.uploaded) {  // each piece of the request body sent restarts the wait
    a.uploaded = ulnow;
    a.lastActivity = Clock::now();
  }
  return 0;
}

// Browsers send spaces and non-ASCII characters of an address percent-encoded.
std::string EncodeAddress(const std::u16string& url) {
  const std::string utf8 = ToUtf8(url);
  std::string out;
  out.reserve(utf8.size());
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const unsigned char c : utf8) {
    if (c <= 0x20 || c >= 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Splits and checks the address; empty when it cannot be used.
std::string CheckedAddress(const std::u16string& url) {
  std::string result;
  CURLU* u = curl_url();
  if (!u) return result;
  const std::string address = EncodeAddress(url);
  if (curl_url_set(u, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* path = nullptr;
    char* query = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    curl_url_get(u, CURLUPART_PATH, &path, 0);
    curl_url_get(u, CURLUPART_QUERY, &query, 0);
    const std::string_view s = scheme ? scheme : "";
    const std::size_t objectLength = (path ? std::strlen(path) : 0) + (query ? std::strlen(query) + 1 : 0);
    if ((s == "http" || s == "https") && host && std::strlen(host) <= ADDRESS_PART_LIMIT &&
        objectLength <= ADDRESS_PART_LIMIT) {
      char* full = nullptr;
      if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) result = full;
      curl_free(full);
    }
    curl_free(scheme);
    curl_free(host);
    curl_free(path);
    curl_free(query);
  }
  curl_url_cleanup(u);
  return result;
}

curl_slist* RequestHeaders(const HttpRequest& request, unsigned fetchFlags) {
  curl_slist* list = nullptr;
  bool hasContentType = false;
  bool hasLanguage = false;
  const std::string extra = ToUtf8(request.extraHeaders);
  std::size_t start = 0;
  while (start < extra.size()) {
    std::size_t end = extra.find("\r\n", start);
    if (end == std::string::npos) end = extra.size();
    const std::string line = extra.substr(start, end - start);
    if (!line.empty()) {
      list = curl_slist_append(list, line.c_str());
      if (StartsWithNoCase(line, "content-type:")) hasContentType = true;
      if (StartsWithNoCase(line, "accept-language:")) hasLanguage = true;
    }
    start = end + 2;
  }
  if (!hasLanguage) list = curl_slist_append(list, (std::string("Accept-Language: ") + kBrowserAcceptLanguage).c_str());
  if (!(fetchFlags & FETCH_NO_RELOAD)) {  // always from the origin, never from a cache on the way
    list = curl_slist_append(list, "Cache-Control: no-cache");
    list = curl_slist_append(list, "Pragma: no-cache");
  }
  list = curl_slist_append(list, "Expect:");  // the body goes at once, as it always did
  if (!request.body.empty() && !hasContentType) list = curl_slist_append(list, "Content-Type:");
  return list;
}

void SetVerbAndBody(CURL* easy, const HttpRequest& request) {
  const std::string verb = ToUtf8(request.verb);
  if (!request.body.empty()) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    if (verb != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
  } else if (verb == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (verb == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
  } else if (verb != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
  }
}

// Runs the transfer on a borrowed lane with the time-outs measured by us: libcurl's own checks are
// too coarse. A transfer left unfinished (time-out) is removed early, which closes its connection.
CURLcode Drive(CURLM* multi, CURL* easy, Attempt& a) {
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, easy);
  CURLcode result = CURLE_OK;
  int running = 1;
  while (running) {
    const uint64_t before = a.bodyBytes;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (!running) break;
    if (a.request.stopFlag && a.request.stopFlag->load()) {
      a.stopped = true;
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Pause after each read that brought body bytes, as a well-behaved client that does not hammer
    // the server. Header lines alone are no read of the body; a pass that ends the transfer stops
    // the loop above without a pause.
    if (a.bodyBytes != before) std::this_thread::sleep_for(PAUSE_AFTER_READ);
    const auto limit = std::chrono::milliseconds(a.inBody ? a.request.readTimeoutMs : a.request.waitTimeoutMs);
    const auto idle = Clock::now() - a.lastActivity;
    if (idle >= limit) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle).count();
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left + 1, POLL_SLICE_MS)), nullptr);
  }
  if (running == 0) {
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

FetchFailure FailureOf(CURLcode result, long osErrno, long proxyStatus) {
  // libcurl reports a tunnel the proxy refused as a connection or receive failure.
  if (result != CURLE_OK && proxyStatus != 0 && (proxyStatus < 200 || proxyStatus > 299)) return FetchFailure::ProxyRefused;
  switch (result) {
    case CURLE_OK:
      return FetchFailure::None;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return FetchFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
      return FetchFailure::NoHost;
    case CURLE_COULDNT_RESOLVE_PROXY:
      return FetchFailure::NoProxyHost;
    case CURLE_COULDNT_CONNECT:
      return osErrno == ECONNREFUSED ? FetchFailure::Refused : FetchFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
      return FetchFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
      return FetchFailure::Tls;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return FetchFailure::Reset;
    case CURLE_TOO_MANY_REDIRECTS:
      return FetchFailure::Redirects;
    default:
      return FetchFailure::Network;
  }
}

// Writes the whole body, so that a file a caller renames into place later is whole even when the
// process is killed or crashes: the kernel holds every byte once write returned. No flush to the
// disk: one per picture costs a download of small pictures a third of its time.
// On failure the file is removed and `error` holds the errno.
bool WriteBodyFile(const std::u16string& savePath, const std::string& body, int& error) {
  const std::string path = ToUtf8(savePath);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = errno;
    return false;
  }
  error = 0;
  for (std::size_t done = 0; done < body.size();) {
    const ssize_t n = ::write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());  // no half-written picture stays behind
  return error == 0;
}

bool TextPasses(std::string_view text, const HttpRequest& request) {
  return text.size() > request.minTextLength &&
         (request.rejectText.empty() || text.find(request.rejectText) == std::string_view::npos);
}

// The same tests on the inflated text, piece by piece: a compressed picture is never unpacked
// into memory whole.
bool InflatedTextPasses(const std::string& body, const HttpRequest& request) {
  const std::string& reject = request.rejectText;
  std::string window;  // the end of the text so far that a match may still start in, then a piece
  bool rejected = false;
  GzipInflater inflater;
  inflater.Feed(body.data(), body.size(), [&](const char* piece, std::size_t n) {
    if (inflater.Produced() > INFLATE_OUTPUT_CAP) return false;  // as far as a text is ever read
    if (reject.empty()) return inflater.Produced() <= request.minTextLength;  // long enough: done
    window.append(piece, n);
    if (window.find(reject) != std::string::npos) {
      rejected = true;
      return false;
    }
    window.erase(0, window.size() - std::min(window.size(), reject.size() - 1));
    return true;
  });
  return !rejected && inflater.Produced() > request.minTextLength;
}

// The pause after a failed attempt; false when the stop flag cut it short.
bool PauseUnlessStopped(const HttpRequest& request) {
  const auto pause = std::chrono::seconds(request.retryDelaySec);
  if (!request.stopFlag) {
    std::this_thread::sleep_for(pause);
    return true;
  }
  const auto end = Clock::now() + pause;
  while (!request.stopFlag->load()) {
    const auto now = Clock::now();
    if (now >= end) return true;
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(POLL_SLICE_MS)));
  }
  return false;
}

}  // namespace

HttpClient::HttpClient(CookieStore& cookies) : cookies_(cookies), connections_(std::make_unique<ConnectionPool>()) {}

HttpClient::~HttpClient() = default;

int HttpClient::ConnectionLanes() const { return connections_->LaneCount(); }

bool HttpClient::SendRequestOnce(HttpResponse& response, const HttpRequest& request, unsigned fetchFlags) const {
  response.body.clear();
  response.startMarker = request.startMarker;
  response.endMarker = request.endMarker;
  response.gzipped = false;
  response.finalUrl = request.url;
  response.statusCode = 0;
  response.proxyStatus = 0;
  response.failure = FetchFailure::None;
  response.failureDetail.clear();
  response.saveError = 0;

  if (request.stopFlag && request.stopFlag->load()) {
    response.failure = FetchFailure::Stopped;
    return false;
  }
  const std::string address = CheckedAddress(request.url);
  if (address.empty()) {
    response.failure = FetchFailure::BadAddress;
    return false;
  }

  CURL* easy = curl_easy_init();
  if (!easy) {
    response.failure = FetchFailure::Network;
    return false;
  }

  Attempt a{request, response};
  a.minBytes = uint64_t{request.minSizeKB} * 1024;
  a.maxBytes = uint64_t{request.maxSizeKB} * 1024;

  curl_slist* headers = RequestHeaders(request, fetchFlags);
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
  curl_easy_setopt(easy, CURLOPT_AUTOREFERER, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, kBrowserUserAgent);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, READ_BUFFER);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<uint32_t>(request.waitTimeoutMs, 1)));
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &a);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &a);
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &OnConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, &a);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &a);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  SetVerbAndBody(easy, request);
  cookies_.Attach(easy);

  ConnectionPool::Lane lane = connections_->Borrow(address);
  CURLcode result = Drive(static_cast<CURLM*>(lane.Multi()), easy, a);
  lane.Visited(address);
  char* lastUrl = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &lastUrl) == CURLE_OK && lastUrl) {
    response.finalUrl = FromUtf8(lastUrl);
    lane.Visited(lastUrl);
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
  long osErrno = 0;
  curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &response.proxyStatus);
  curl_easy_cleanup(easy);
  curl_slist_free_all(headers);

  if (a.haveHeaders) {
    response.rawHeaders = FromCodePage(a.headerBlock, CP_LOCAL);
    response.gzipped = a.headerBlock.find("gzip") != std::string::npos;
  }
  if (a.setsCookies) cookies_.MarkChanged();

  bool ok = !a.failed && (result == CURLE_OK || (result == CURLE_WRITE_ERROR && a.endMarkerSeen));
  if (ok && !a.checkedLength && a.haveHeaders) ok = a.AnnouncedLengthFits();
  if (ok) ok = a.SizeFits(response.body.size());
  if (ok && !request.savePath.empty() && !WriteBodyFile(request.savePath, response.body, response.saveError)) {
    response.failure = FetchFailure::NotSaved;
    return false;
  }
  if (!ok) {
    if (a.stopped) {
      response.failure = FetchFailure::Stopped;
    } else if (a.sizeFailure != FetchFailure::None) {
      response.failure = a.sizeFailure;
    } else {
      response.failure = FailureOf(result, osErrno, response.proxyStatus);
      if (response.failure == FetchFailure::None) response.failure = FetchFailure::Network;
      response.failureDetail = FromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    }
  }
  return ok;
}

bool HttpClient::FetchUrl(const HttpRequest& request, HttpResponse& response, unsigned fetchFlags) const {
  for (unsigned attempt = 1; attempt <= request.attempts; ++attempt) {
    if (SendRequestOnce(response, request, fetchFlags)) {
      if (request.minTextLength == 0 && request.rejectText.empty()) return true;
      const bool inflate = (fetchFlags & FETCH_INFLATE_BEFORE_CHECKS) && response.gzipped;
      if (inflate ? InflatedTextPasses(response.body, request) : TextPasses(response.body, request)) return true;
      response.failure = FetchFailure::Rejected;
      // A refused reply leaves no file behind.
      if (!request.savePath.empty()) ::unlink(ToUtf8(request.savePath).c_str());
    }
    if (response.failure == FetchFailure::Stopped) return false;  // the caller is gone: no pause, no retry
    if (!PauseUnlessStopped(request)) {
      response.failure = FetchFailure::Stopped;
      return false;
    }
  }
  return false;
}

}  // namespace velkado
