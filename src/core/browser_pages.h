#pragma once
// Pages read through the logged-in browser: JD builds its desktop product page by script and shows
// shop lists and searches only to a browser. The core asks for a page and reads what comes back
// (analysis/browser_document.h); the window reads it in its hidden page, velkado-cli through
// "velkado --read-page". Whether a page landed on a wall is the core's to judge, from the
// document's address and page, as for any other page.
#include <cstdint>
#include <string>

namespace velkado {

struct BrowserPageRead {
  bool read = false;      // a document came
  std::string document;   // the browser document, UTF-8 JSON; empty unless read
  std::u16string reason;  // why not, in words for the status line; empty when read
};

class BrowserPages {
 public:
  virtual ~BrowserPages() = default;
  // Loads `address` in the browser and hands back what the page gave: at most the page's load
  // time and its scrolling (30 s in all). Called from any of the run's threads; the reads take
  // turns, one page at a time.
  virtual BrowserPageRead Read(const std::u16string& address) = 0;
};

}  // namespace velkado
