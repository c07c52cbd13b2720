// velkado-cli reads a shop's list and a search through the window program's browser
// ("velkado --read-page"), the pages reached through the loopback server as the proxy: the
// products in page order, each once, listed with the status line; and what it says when it has no
// browser to read them with.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "ui/script_built_shop.h"

namespace velkado::test {
namespace {

namespace fs = std::filesystem;

constexpr char kHtml[] = "Content-Type: text/html; charset=utf-8\r\n";
constexpr char kShop1[] = "http://mall.jd.com/view_search-77-0-5-1-24-1.html";
constexpr char kShop2[] = "http://mall.jd.com/view_search-77-0-5-1-24-2.html";
constexpr char kShop3[] = "http://mall.jd.com/view_search-77-0-5-1-24-3.html";

struct CliRun {
  int status = -1;
  std::string out, err;
};

class CliBrowserListsTest : public ::testing::Test {
 protected:
  CliBrowserListsTest() {
    char pattern[] = "/tmp/velkado-cli-browser-XXXXXX";
    folder = mkdtemp(pattern);
    fs::create_directories(folder / "prog");
  }
  ~CliBrowserListsTest() override {
    std::error_code ignored;  // the browser's helpers may still be dropping their own files
    fs::remove_all(folder, ignored);
  }

  // velkado-cli `args` into the save folder, with the proxy and, under the sanitizers, what the
  // browser test tells them (its window program child gets the same environment).
  CliRun Cli(const std::vector<std::string>& args, const std::string& program = VELKADO_CLI_PATH) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + folder.string(),
                                    "XDG_DATA_HOME=" + (folder / "data").string(),
                                    "VELKADO_HOME=" + (folder / "prog").string(), "LANG=C.UTF-8",
                                    "http_proxy=" + server.Url(""), "https_proxy=" + server.Url("")};
    const fs::path suppressions = folder / "lsan.supp";
    std::ofstream(suppressions) << "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "new_delete_type_mismatch=0");
    env.push_back("LSAN_OPTIONS=suppressions=" + suppressions.string());
    const char* tsan = std::getenv("TSAN_OPTIONS");
    env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? std::string(tsan) + ":" : "") +
                  "ignore_noninstrumented_modules=1");
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    const fs::path out = folder / "cli.out", err = folder / "cli.err";
    std::vector<std::string> shellArgs = {"-c", "p=$0 o=$1 e=$2; shift 2; \"$p\" \"$@\" > \"$o\" 2> \"$e\"", program,
                                          out.string(), err.string(), "-o", (folder / "save").string()};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    CliRun run;
    run.status = RunProgram("/bin/sh", shellArgs, env);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }

  LoopbackServer server;
  fs::path folder;
};

// The lines of `text` that start with "[": one per product of the list, in its order.
std::vector<std::string> ProductLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    if (text[start] == '[') lines.push_back(text.substr(start, text.find(" … ", start) - start));
  }
  return lines;
}

// The items' products come from the page's own script, as JD's list draws them; the second page
// repeats one, and the third is not read with --pages 2. The product pages are https and not
// served here: each product is a failed line of the list, in order.
TEST_F(CliBrowserListsTest, AShopListAndASearchAreReadInTheBrowserPageByPage) {
  const std::string first = R"html(<html><body><ul id="list"></ul>
<a class="pn-next" href="/view_search-77-0-5-1-24-2.html">下一页</a>
<script>
['1001', '1002', '1001'].forEach(function (sku) {
  var li = document.createElement('li');
  li.setAttribute('data-sku', sku);
  li.innerHTML = '<a href="//item.jd.com/' + sku + '.html">' + sku + '</a>';
  document.getElementById('list').appendChild(li);
});
</script></body></html>)html";
  const std::string second = R"html(<html><body><ul><li data-sku="1003"><a href="//item.jd.com/1003.html"></a></li>
<li><a href="//item.jd.com/1002.html">again</a></li></ul><a class="pn-next" href="/view_search-77-0-5-1-24-3.html">下一页</a></body></html>)html";
  const std::string third = R"html(<html><body><ul><li data-sku="1009"></li></ul></body></html>)html";
  server.Route(kShop1, HttpReply(200, "OK", first, kHtml));
  server.Route(kShop2, HttpReply(200, "OK", second, kHtml));
  server.Route(kShop3, HttpReply(200, "OK", third, kHtml));

  const CliRun shop = Cli({"--browser", "always", "--pages", "2", kShop1});
  EXPECT_NE(shop.out.find("从店铺读取到3个商品\n"), std::string::npos) << shop.out << shop.err;
  EXPECT_EQ(ProductLines(shop.out), (std::vector<std::string>{"[1/3] https://item.jd.com/1001.html",
                                                              "[2/3] https://item.jd.com/1002.html",
                                                              "[3/3] https://item.jd.com/1003.html"}))
      << shop.out << shop.err;
  EXPECT_NE(shop.out.find("共3个商品：成功0个，失败3个"), std::string::npos) << shop.out;
  EXPECT_EQ(shop.status, 1);
  bool thirdAsked = false;
  for (const ReceivedRequest& request : server.Requests()) thirdAsked |= request.target.find("24-3.html") != std::string::npos;
  EXPECT_FALSE(thirdAsked);

  server.Route("http://search.jd.com/Search?keyword=camera&enc=utf-8",
               HttpReply(200, "OK", R"html(<html><body><div id="J_goodsList"><ul>
<li class="gl-item" data-sku="2002"><a href="//item.jd.com/2002.html"></a></li>
<li class="gl-item" data-sku="2001"><a href="//item.jd.com/2001.html"></a></li></ul></div>
<a class="pn-next disabled">下一页</a></body></html>)html",
                         kHtml));
  const CliRun search = Cli({"--browser", "always", "http://search.jd.com/Search?keyword=camera&enc=utf-8"});
  EXPECT_NE(search.out.find("从搜索读取到2个商品\n"), std::string::npos) << search.out << search.err;
  EXPECT_EQ(ProductLines(search.out), (std::vector<std::string>{"[1/2] https://item.jd.com/2002.html",
                                                                "[2/2] https://item.jd.com/2001.html"}))
      << search.out << search.err;
}

// A product JD builds by script and walls to programs: velkado-cli reads it through the window
// program's browser and saves what the phone page gives when it is open, as the window does.
TEST_F(CliBrowserListsTest, AScriptBuiltProductIsReadInTheBrowserAndSavedAsThePhonePageGivesIt) {
  const BrowserRequest navigation = [](const ReceivedRequest& request) {
    return request.Header("Upgrade-Insecure-Requests") == "1";
  };
  ServeScriptBuiltShop(server, true, navigation);
  const CliRun phone = Cli({"--browser", "never", kScriptShopProduct});
  ASSERT_EQ(phone.status, 0) << phone.out << phone.err;
  fs::rename(folder / "save", folder / "phone");
  const std::map<std::string, std::string> fromPhone = SavedShopPictures(folder / "phone");
  ASSERT_EQ(fromPhone.size(), 6u);  // three gallery pictures, the other colour's one, two of the description

  ServeScriptBuiltShop(server, false, navigation);
  const CliRun walled = Cli({"--browser", "never", kScriptShopProduct});
  EXPECT_NE(walled.status, 0);
  EXPECT_NE((walled.out + walled.err).find("京东要求先登录"), std::string::npos) << walled.out << walled.err;
  EXPECT_TRUE(SavedShopPictures(folder / "save").empty());

  server.ResetCounters();
  const CliRun browser = Cli({"--browser", "always", kScriptShopProduct});
  EXPECT_EQ(browser.status, 0) << browser.out << browser.err;
  EXPECT_EQ(SavedShopPictures(folder / "save"), fromPhone);
  // The description came from the browser's page: no description document was asked for.
  for (const ReceivedRequest& request : server.Requests()) EXPECT_NE(request.target, "http://d.3.cn/desc/900");
}

// "--browser never" reads no list, and says it needs the browser; "--browser always" with no
// window program beside velkado-cli fails before reading anything.
TEST_F(CliBrowserListsTest, WithoutTheBrowserNoListIsRead) {
  const CliRun never = Cli({"--browser", "never", kShop1});
  EXPECT_EQ(never.status, 1);
  EXPECT_NE(never.err.find("店铺和搜索的商品列表需要经内置浏览器读取，现在没有可用的浏览器"), std::string::npos)
      << never.err;
  EXPECT_EQ(server.RequestCount(), 0u);

  const fs::path alone = folder / "bin" / "velkado-cli";
  fs::create_directories(alone.parent_path());
  fs::copy_file(VELKADO_CLI_PATH, alone);
  const CliRun always = Cli({"--browser", "always", kShop1}, alone.string());
  EXPECT_EQ(always.status, 1);
  EXPECT_EQ(always.err, "velkado-cli: --browser always needs the window program velkado beside velkado-cli (" +
                            alone.parent_path().string() + "/velkado), which is not there\n");
  EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
}  // namespace velkado::test
