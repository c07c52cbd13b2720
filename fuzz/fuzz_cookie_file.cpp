// A Netscape cookie file as anything may have left it, and the same lines handed over one by one
// as the login browser hands them: the store loads what it can, and what it saves loads the same.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_fields.h"
#include "net/cookie_line.h"
#include "net/cookie_store.h"

using namespace velkado;

namespace {

// The cookies a store lists, sorted: libcurl lists them in hash order, which differs from load to load.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("velkado_fuzz_cookies_" + std::to_string(getpid()) + ".txt");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  std::string lines;
  {
    CookieStore store(file.string());
    lines = store.Lines();
    store.Save();
  }
  CookieStore reloaded(file.string());
  if (SortedLines(reloaded.Lines()) != SortedLines(lines)) fuzz::Fail("a saved cookie file loads differently");

  CookieStore memory("");
  std::size_t start = 0;
  for (int count = 0; start < bytes.size() && count < 64; ++count) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    // Our own reading of a line: a cookie it accepts writes back to a line that reads the same.
    if (const std::optional<CookieFields> cookie = ParseNetscapeCookieLine(line)) {
      const std::optional<std::string> again = NetscapeCookieLine(*cookie);
      if (!again || ParseNetscapeCookieLine(*again) != cookie) fuzz::Fail("a cookie line does not read back");
    }
    memory.AddCookie(line, false);
    start = end + 1;
  }
  memory.Lines();
  memory.Cookies();
  return 0;
}
