#pragma once
#include <memory>
#include <string>
#include <vector>

#include "net/cookie_line.h"

namespace velkado {

// The run's one cookie store: every request sends the cookies it holds for the host and stores
// those the reply sets. Safe across threads. Persisted as a Netscape cookie file when a path is given.
class CookieStore {
public:
  // `filePath` empty: memory only. An existing file is loaded.
  explicit CookieStore(std::string filePath);
  ~CookieStore();
  CookieStore(const CookieStore&) = delete;
  CookieStore& operator=(const CookieStore&) = delete;

  // A cookie from outside (the login browser): a "Set-Cookie:" header line or a Netscape cookie file line.
  // `Set-Cookie:` lines need the host they came from: "Set-Cookie: a=b; domain=.jd.com".
  // Written to the file at once unless `save` is false (or nothing changed).
  bool AddCookie(const std::string& line, bool save = true);
  // The cookie of that domain, path and name is gone (a logout in the login browser).
  bool RemoveCookie(const CookieFields& cookie);
  // Forgets the session cookies and writes the file: what a browser does when it ends.
  void DropSessionCookies();
  // Writes the file now (atomically: a temporary file renamed over the old one).
  bool Save();
  // The cookies held, as Netscape cookie file lines; expired ones are left out.
  std::string Lines();
  std::vector<CookieFields> Cookies();

  const std::string& FilePath() const { return filePath_; }

  // For the HTTP client: attach an easy handle to the shared store (cookies, DNS answers and TLS
  // sessions of the run); note that a reply set cookies.
  void Attach(void* curlEasy);
  void MarkChanged();

private:
  struct Impl;
  std::string filePath_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace velkado
