// A list of 100 products, each a page whose gallery holds 6 pictures of 60 KB, behind the emulated
// long-distance link (100 ms round trip, 1 Gbit/s), reached as the system proxy so the pages keep
// JD's own addresses. Measures, in the same run:
//   velkado-cli -i on the whole list (15 threads), with its peak memory;
//   the floor of the same work: all pages read 2 at a time (curl -Z --parallel-max 2), then all
//   pictures with curl -Z --parallel-max 15;
//   a shell loop of 100 velkado-cli runs, one product each (once: it is slow).
// --products N lists N products instead of 100 (to see memory stay flat over a longer list).
// --walls serves the pages as a shop that walls fast readers (more than 20 page reads within 10 s
// are answered with JD's "too frequent" page for 5 s) and runs the list at the default pace and
// unpaced, each with a wall wait of 5 s: every product must be downloaded; it prints the walls met,
// the page reads per product and the time against the pace's floor.
// Usage: list_bench [RUNS] [--no-loop] [--page-kb N] [--products N] [--walls]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/settings_store.h"
#include "core/site_index.h"
#include "support/loopback_server.h"
#include "support/read_rate_wall.h"
#include "text/code_page.h"
#include "wan_link.h"

namespace fs = std::filesystem;
using namespace velkado;

namespace {

constexpr int kPictures = 6;
constexpr std::size_t kPictureSize = 60 * 1024;
constexpr int kThreads = 15;
// Where the walling shop sends a reader that came too fast, as JD does.
constexpr char kTooFrequent[] = "http://pc-frequent-pro.pf.jd.com/?reason=403";

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string PageAddress(int product) { return "http://item.jd.com/" + std::to_string(100000 + product) + ".html"; }
std::string PictureAddress(int product, int k, const char* size) {
  return "http://img10.360buyimg.com/" + std::string(size) + "/b" + std::to_string(100000 + product) + "_" +
         std::to_string(k) + ".jpg";
}

std::size_t CountFiles(const fs::path& dir, std::size_t size) {
  std::size_t count = 0;
  if (!fs::exists(dir)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    count += entry.is_regular_file() && entry.file_size() == size ? 1 : 0;
  }
  return count;
}

void Fresh(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--peak-of") return bench::PeakOf(argv);
  int runs = 3;
  bool loop = true;
  std::size_t pageKB = 120;  // a desktop product page is about this long
  int products = 100;
  bool walls = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-loop") == 0) {
      loop = false;
    } else if (std::strcmp(argv[i], "--walls") == 0) {
      walls = true;
    } else if (std::strcmp(argv[i], "--products") == 0 && i + 1 < argc) {
      products = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--page-kb") == 0 && i + 1 < argc) {
      pageKB = static_cast<std::size_t>(std::atoi(argv[++i]));
    } else {
      runs = std::max(1, std::atoi(argv[i]));
    }
  }

  test::LoopbackServer server;
  test::ReadRateWall rate(20, std::chrono::seconds(10), std::chrono::seconds(5));
  server.Route(kTooFrequent, test::HttpReply(200, "OK", "<html><body>访问过于频繁，请稍后再试</body></html>",
                                             "Content-Type: text/html; charset=utf-8\r\n"));
  std::string body(kPictureSize, '\0');
  body[0] = '\xFF';
  body[1] = '\xD8';
  for (std::size_t i = 2; i < kPictureSize; ++i) body[i] = static_cast<char>((i * 2654435761u) >> 13);
  const fs::path dir = fs::temp_directory_path() / ("velkado_list_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "work");
  std::ofstream list(dir / "list.txt"), pages(dir / "pages.curl"), pictures(dir / "pictures.curl");
  // The bulk of a page as a shop serves it: markup, class names, numbers; it compresses about as
  // much as a real page does, where a run of one letter would not.
  std::string padding;
  const char* const words[] = {"<div class=\"", "item-", "sku ", "price\">", "</div>", "<a href=\"//",
                               "list.jd.com/", ".html\">", "</a>", "<span>", "</span>", "data-id=\"",
                               "<li clstag=\"", "shangpin|keycount|", "\n  ", "<img src=\"//img"};
  for (std::uint32_t seed = 12345; padding.size() < pageKB * 1024;) {
    seed = seed * 1103515245u + 12345u;
    padding += words[(seed >> 16) % 16];
    if ((seed >> 8) % 3 == 0) padding += std::to_string((seed >> 4) % 1000003);
  }
  for (int p = 0; p < products; ++p) {
    std::string page = "<html><head><meta charset=\"gbk\"></head><body>" + padding +
                       "<div id=\"product-intro\"><h1>" + ToGbk(u"测试商品 ") + std::to_string(p) +
                       "</h1><div class=\"spec-items\"><ul>";
    for (int k = 1; k <= kPictures; ++k) {
      page += "<li><img src=\"" + PictureAddress(p, k, "n5") + "\"></li>";
      test::ScriptedReply reply = test::HttpReply(200, "OK", body, "Content-Type: image/jpeg\r\n");
      reply.keepAlive = true;
      server.Route(PictureAddress(p, k, "n0"), reply);
      pictures << "url = \"" << PictureAddress(p, k, "n0") << "\"\noutput = \""
               << (dir / "floor" / (std::to_string(p) + "_" + std::to_string(k) + ".jpg")).string() << "\"\n";
    }
    page += "</ul></div></div></body></html>";
    test::ScriptedReply reply = test::HttpReply(200, "OK", page, "Content-Type: text/html; charset=gbk\r\n");
    reply.keepAlive = true;
    if (walls) {
      server.RouteHandler(PageAddress(p), [&rate, reply](const test::ReceivedRequest&) {
        return rate.Admit() ? reply : test::Redirect(302, kTooFrequent);
      });
    } else {
      server.Route(PageAddress(p), reply);
    }
    list << PageAddress(p) << "\n";
    pages << "url = \"" << PageAddress(p) << "\"\noutput = \"" << (dir / "floor-pages" / (std::to_string(p) + ".html")).string()
          << "\"\n";
  }
  list.close();
  pages.close();
  pictures.close();

  bench::WanLink link(server.Port(), 100, 1000);
  const std::string proxy = "http://127.0.0.1:" + std::to_string(link.Port());
  ::setenv("http_proxy", proxy.c_str(), 1);
  ::unsetenv("no_proxy");
  ::unsetenv("NO_PROXY");
  ::setenv("VELKADO_HOME", (dir / "work").c_str(), 1);
  {
    SettingsStore settings;
    settings.LoadSettings(FromUtf8((dir / "work").string() + "/"));
    settings.Change([](Settings& s) { s.downloadLimits[SITE_JD].threadCount = kThreads; });
    settings.SaveSettings();
  }

  const std::string self = fs::canonical("/proc/self/exe").string();
  const std::size_t expected = static_cast<std::size_t>(products) * kPictures;
  if (walls) {
    struct Pace {
      const char* name;
      const char* gap;
      double gapSeconds;
    };
    for (const Pace& pace : {Pace{"default pace (页面间隔 2 s)", "2", 2.0}, Pace{"unpaced (--page-gap 0)", "0", 0.0}}) {
      Fresh(dir / "ours");
      const std::size_t readsBefore = rate.Reads(), wallsBefore = rate.Walls(), walledBefore = rate.WalledReads();
      const auto a = bench::RunCommand({"sh", "-c",
                                        "cd " + Quoted(dir / "work") + " && exec " + Quoted(VELKADO_CLI_PATH) +
                                            " --page-gap " + pace.gap + " --wall-wait 5 -i " + Quoted(dir / "list.txt") +
                                            " -o " + Quoted(dir / "ours") + " >/dev/null 2>&1"});
      const std::size_t got = CountFiles(dir / "ours", kPictureSize);
      const std::size_t reads = rate.Reads() - readsBefore;
      const double floorSeconds = reads > 6 ? static_cast<double>(reads - 6) * pace.gapSeconds : 0.0;
      std::printf("%s: status %d, %zu of %zu pictures, %.1f s; %zu walls met, %zu page reads walled; "
                  "%.2f page reads per product; floor (page reads - 6) x gap = %.1f s\n",
                  pace.name, a.status, got, expected, a.seconds, rate.Walls() - wallsBefore,
                  rate.WalledReads() - walledBefore, static_cast<double>(reads) / products, floorSeconds);
      std::fflush(stdout);
      if (a.status != 0 || got != expected) {
        fs::remove_all(dir);
        return 1;
      }
    }
    fs::remove_all(dir);
    return 0;
  }
  std::vector<double> ours, floor;
  long peakKB = 0;
  int ourConnections = 0, floorConnections = 0;
  for (int r = 0; r < runs; ++r) {
    Fresh(dir / "ours");
    int before = link.Connections();
    const auto a = bench::RunCommand({"sh", "-c",
                                      "cd " + Quoted(dir / "work") + " && exec " + Quoted(self) + " --peak-of " +
                                          Quoted(dir / "peak.txt") + " " + Quoted(VELKADO_CLI_PATH) +
                                          " --page-gap 0 -i " +
                                          Quoted(dir / "list.txt") + " -o " + Quoted(dir / "ours")});
    ourConnections = link.Connections() - before;
    long peak = 0;
    std::ifstream(dir / "peak.txt") >> peak;
    const std::size_t got = CountFiles(dir / "ours", kPictureSize);
    if (a.status != 0 || got != expected) {
      std::fprintf(stderr, "velkado-cli failed (status %d, %zu of %zu pictures)\n", a.status, got, expected);
      fs::remove_all(dir);
      return 1;
    }
    peakKB = std::max(peakKB, peak);
    ours.push_back(a.seconds);

    Fresh(dir / "floor");
    Fresh(dir / "floor-pages");
    before = link.Connections();
    const auto f = bench::RunCommand(
        {"sh", "-c",
         "curl -s -Z --parallel-max 2 -K " + Quoted(dir / "pages.curl") + " && curl -s -Z --parallel-max " +
             std::to_string(kThreads) + " -K " + Quoted(dir / "pictures.curl")});
    floorConnections = link.Connections() - before;
    if (f.status != 0 || CountFiles(dir / "floor", kPictureSize) != expected) {
      std::fprintf(stderr, "the curl floor failed (status %d)\n", f.status);
      fs::remove_all(dir);
      return 1;
    }
    floor.push_back(f.seconds);
    std::printf("run %d: velkado-cli %.3f s (peak %ld KB, %d conn), floor %.3f s (%d conn)\n", r + 1, a.seconds, peak,
                ourConnections, f.seconds, floorConnections);
    std::fflush(stdout);
  }

  double loopSeconds = 0;
  if (loop) {
    Fresh(dir / "loop");
    const auto l = bench::RunCommand({"sh", "-c",
                                      "cd " + Quoted(dir / "work") + " && while read -r u; do " + Quoted(VELKADO_CLI_PATH) +
                                          " --page-gap 0 \"$u\" " + Quoted(dir / "loop") + " || exit 1; done < " +
                                          Quoted(dir / "list.txt")});
    const std::size_t got = CountFiles(dir / "loop", kPictureSize);
    if (l.status != 0 || got != expected) {
      std::fprintf(stderr, "the loop failed (status %d, %zu of %zu pictures)\n", l.status, got, expected);
      fs::remove_all(dir);
      return 1;
    }
    loopSeconds = l.seconds;
  }
  fs::remove_all(dir);

  const double o = bench::Median(ours), fl = bench::Median(floor);
  std::printf("%d products x %d pictures of %zu KB, pages of %zu KB, 100 ms / 1 Gbit/s, %d threads, median of %d runs:\n",
              products, kPictures, kPictureSize / 1024, pageKB, kThreads, runs);
  std::printf("  velkado-cli -i list %.3f s; floor (pages 2 at a time, then curl -Z --parallel-max %d) %.3f s; "
              "ratio %.2f (goal <= 1.15)\n",
              o, kThreads, fl, o / fl);
  if (loop) std::printf("  loop of %d single-product runs %.3f s; ratio to the list %.1f\n", products, loopSeconds, loopSeconds / o);
  std::printf("  velkado-cli peak memory %ld KB (goal <= 65536)\n", peakKB);
  return 0;
}
