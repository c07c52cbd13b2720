// Fetches every address of a list into files on N threads with FetchUrl, as the download workers do.
// Usage: fetch_client LIST OUT_DIR THREADS     (LIST: one address per line)
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/cookie_store.h"
#include "net/http_client.h"
#include "text/code_page.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fetch_client LIST OUT_DIR THREADS\n");
    return 2;
  }
  std::vector<std::string> urls;
  std::ifstream in(argv[1]);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) urls.push_back(line);
  const std::string outDir = argv[2];
  const int threads = std::stoi(argv[3]);

  velkado::CookieStore cookies("");
  const velkado::HttpClient client(cookies);
  std::atomic<std::size_t> next{0};
  std::atomic<int> failed{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < urls.size(); i = next++) {
        const std::string file = outDir + "/" + std::to_string(i) + ".jpg";
        velkado::HttpRequest request(velkado::FromUtf8(urls[i]), velkado::FromUtf8(file), 20000);
        velkado::HttpResponse response;
        if (!client.FetchUrl(request, response, velkado::FETCH_INFLATE_BEFORE_CHECKS | velkado::FETCH_NO_RELOAD)) ++failed;
      }
    });
  }
  for (auto& t : pool) t.join();
  if (failed) std::fprintf(stderr, "%d fetches failed\n", failed.load());
  return failed ? 1 : 0;
}
