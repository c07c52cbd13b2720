#include "net/cookie_store.h"

#include <curl/curl.h>

#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/text_helpers.h"

namespace velkado {
namespace {

constexpr std::string_view kFileHead = "# Netscape HTTP Cookie File\n";

// libcurl takes two cookies as one when their domains (with or without the subdomain dot), paths
// and names are the same but for letter case.
std::string SameCookieKey(const CookieFields& cookie) {
  return FoldAz(cookie.domain + '\t' + cookie.path + '\t' + cookie.name);
}

}  // namespace

struct CookieStore::Impl {
  CURLSH* share = nullptr;
  std::mutex locks[CURL_LOCK_DATA_LAST];
  std::mutex saveLock;  // one writer of the file at a time

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
    static_cast<Impl*>(self)->locks[data].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* self) { static_cast<Impl*>(self)->locks[data].unlock(); }

  // An easy handle that sees the shared cookies, for store operations. Making one costs more than
  // the operation (the login browser hands over cookies one by one), so one is kept.
  std::mutex handleLock;
  CURL* handle = nullptr;

  static CURL* NewHandle(CURLSH* share) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    return easy;
  }

  // Runs `operation` on the kept handle, one operation at a time; false when there is no handle.
  template <class Operation>
  bool WithHandle(Operation operation) {
    std::lock_guard guard(handleLock);
    if (!handle) handle = NewHandle(share);
    if (!handle) return false;
    operation(handle);
    return true;
  }
};

CookieStore::CookieStore(std::string filePath) : filePath_(std::move(filePath)), impl_(std::make_unique<Impl>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);  // thread-safe and counted in libcurl 7.84 and later
  impl_->share = curl_share_init();
  curl_share_setopt(impl_->share, CURLSHOPT_LOCKFUNC, &Impl::Lock);
  curl_share_setopt(impl_->share, CURLSHOPT_UNLOCKFUNC, &Impl::Unlock);
  curl_share_setopt(impl_->share, CURLSHOPT_USERDATA, impl_.get());
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  // An easy handle takes one share object, so this one also carries the run's DNS answers and TLS
  // sessions: a new connection to a known host skips the lookup and resumes the TLS session.
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_share_setopt(impl_->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  if (!filePath_.empty()) {
    if (CURL* easy = Impl::NewHandle(impl_->share)) {  // its own: it also names the file
      curl_easy_setopt(easy, CURLOPT_COOKIEFILE, filePath_.c_str());
      curl_easy_setopt(easy, CURLOPT_COOKIELIST, "RELOAD");
      curl_easy_cleanup(easy);
    }
  }
}

CookieStore::~CookieStore() {
  curl_easy_cleanup(impl_->handle);  // before the share, which refuses to go while a handle uses it
  curl_share_cleanup(impl_->share);
  curl_global_cleanup();
}

void CookieStore::Attach(void* curlEasy) {
  curl_easy_setopt(static_cast<CURL*>(curlEasy), CURLOPT_SHARE, impl_->share);
  curl_easy_setopt(static_cast<CURL*>(curlEasy), CURLOPT_COOKIEFILE, "");  // turns the cookie engine on
}

bool CookieStore::AddCookie(const std::string& line, bool save) {
  if (line.empty() || line.find_first_of("\r\n") != std::string::npos) return false;
  // The login browser hands back every cookie it is given; an unchanged store needs no write.
  const std::string before = save ? Lines() : std::string();
  bool ok = false;
  impl_->WithHandle([&](CURL* easy) { ok = curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK; });
  if (ok && save && Lines() != before) Save();
  return ok;
}

bool CookieStore::RemoveCookie(const CookieFields& cookie) {
  // An expired cookie replaces the one held, and an expired cookie is never sent or written.
  CookieFields expired = cookie;
  expired.expires = 1;
  expired.value.clear();
  const std::optional<std::string> line = NetscapeCookieLine(expired);
  return line && AddCookie(*line);
}

void CookieStore::DropSessionCookies() {
  impl_->WithHandle([](CURL* easy) { curl_easy_setopt(easy, CURLOPT_COOKIELIST, "SESS"); });
  Save();
}

std::vector<CookieFields> CookieStore::Cookies() {
  std::vector<CookieFields> cookies;
  const std::string lines = Lines();
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    if (auto cookie = ParseNetscapeCookieLine(lines.substr(start, end - start))) cookies.push_back(std::move(*cookie));
    start = end + 1;
  }
  return cookies;
}

std::string CookieStore::Lines() {
  std::string text;
  curl_slist* cookies = nullptr;
  impl_->WithHandle([&](CURL* easy) {
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &cookies) != CURLE_OK) cookies = nullptr;
  });
  if (cookies) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::pair<std::string, const char*>> kept;  // the cookie's key, its line
    for (curl_slist* c = cookies; c; c = c->next) {
      // libcurl keeps a replaced cookie that has expired until its next change of the list. A line
      // we cannot read back (libcurl takes a domain of "." as none) would come back as another cookie.
      const std::optional<CookieFields> cookie = ParseNetscapeCookieLine(c->data);
      if (!cookie || (cookie->expires != 0 && cookie->expires <= now)) continue;
      kept.emplace_back(SameCookieKey(*cookie), c->data);
    }
    // From "Set-Cookie:" lines in a file libcurl can hold one cookie twice, with two values (one
    // line without a path, one with "path=/"); read back, the later line replaces the earlier, so
    // only the later one, the newer, is listed.
    std::unordered_set<std::string> seen;
    std::vector<const char*> lines;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
      if (seen.insert(it->first).second) lines.push_back(it->second);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      text += *it;
      text += '\n';
    }
  }
  curl_slist_free_all(cookies);
  return text;
}

// A server that sets the same cookie on every reply (a load balancer's, say) would otherwise cost
// every picture a write and a flush to disk, one worker after another.
void CookieStore::MarkChanged() { Write(true); }

bool CookieStore::Save() { return Write(false); }

bool CookieStore::Write(bool unlessFileHoldsIt) {
  if (filePath_.empty()) return true;
  std::lock_guard guard(impl_->saveLock);
  const std::string text = std::string(kFileHead) + Lines();
  if (unlessFileHoldsIt) {
    std::string onDisk;
    if (ReadFileHead(filePath_, text.size() + 1, onDisk) && onDisk == text) return true;
  }
  // Login cookies are secrets: the file is the user's alone.
  return WriteFileAtomically(filePath_, text, 0600);
}

}  // namespace velkado
