// The start-up exchange against a stub configuration service on the loopback server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <thread>

#include "core/run_context.h"
#include "net/cookie_store.h"
#include "net/http_client.h"
#include "service/service_documents.h"
#include "service/service_fetch.h"
#include "service/service_markers.h"
#include "service/service_texts.h"
#include "service/stage_replies.h"
#include "service/startup_exchange.h"
#include "service/stub_service.h"
#include "support/gzip_bytes.h"
#include "support/recording_window.h"
#include "text/code_page.h"
#include "text/program_key.h"
#include "text/random_fraction.h"

namespace velkado {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr char16_t kUpToDate[] = u"已是最新版本\tSrv Info:";
constexpr char16_t kNoConfig[] = u"未能取得配置\tSrv Info:";

class StartupExchangeTest : public ::testing::Test {
protected:
  StartupExchangeTest() {
    context.AttachWindow(window);
    service.endProcess = [this](int code) { endCodes.push_back(code); };
  }

  // The exchange alone, over the given service addresses.
  bool Exchange(const std::vector<std::u16string>& addresses) {
    return RunServiceExchange(client, addresses, ProductCode(), results);
  }

  CookieStore cookies{""};
  HttpClient client{cookies};
  RunContext context{&client};
  RecordingWindow window;
  StubService stub;
  ServiceSettings service;
  ServiceResults results;
  std::vector<int> endCodes;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "%0.16f\n" of a fraction, its line feed percent-encoded: 0.1234567890123456%0A.
bool IsSentT(std::string_view t) {
  if (t.size() != 21 || (t[0] != '0' && t[0] != '1') || t[1] != '.' || !t.ends_with("%0A")) return false;
  for (std::size_t i = 2; i < 18; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

void WriteLines(const fs::path& path, const std::vector<std::u16string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& line : lines) out << ToUtf8(line) << "\n";
}

// The first service address refuses the connection; the second serves a stage-1 document, made
// by the service_documents tool, that lists two documents: the first holds a record of six
// fields, the second is valid.
TEST_F(StartupExchangeTest, RefusedServiceThenTwoListedDocumentsOfWhichTheSecondIsValid) {
  const fs::path dir = fs::temp_directory_path() / ("velkado_service_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::vector<std::u16string> record = Record(u"14.05.13.01");
  WriteLines(dir / "record.txt", record);
  WriteLines(dir / "sites.txt", SiteNames());
  const std::string command = std::string("'") + SERVICE_DOCUMENTS_TOOL + "' --record '" + (dir / "record.txt").string() +
                              "' --sites '" + (dir / "sites.txt").string() + "' --address '" +
                              ToUtf8(stub.Address("/{vkcode}/short.htm")) + "' --address '" +
                              ToUtf8(stub.Address("/{vkcode}/list.htm")) + "' --out '" + dir.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  stub.Serve("/cfg.htm", ReadAll(dir / "stage1.htm"));
  stub.Serve("/velkado_16/list.php", ReadAll(dir / "stage2.htm"));
  fs::remove_all(dir);
  std::vector<std::u16string> sixFields = record;
  sixFields.pop_back();
  stub.Serve("/velkado_16/short.php",
             StageTwoBytes(u"<vk:rec>" + sixFields[0] + u"|" + sixFields[1] + u"|a|b|c|d</vk:rec><vk:sites>x|y</vk:sites>"));

  // What the window sees when: the flag and the results at each operation.
  struct Seen {
    std::string op;
    bool ready;
    std::size_t sites;
  };
  std::vector<Seen> seen;
  window.SetOnCall([&](const WindowCall& call) {
    seen.push_back({call.op, context.state.ready.load(), results.siteList.size()});
  });
  service.addresses = {RefusedAddress("/cfg.htm"), stub.Address("/cfg.htm")};
  EXPECT_EQ(RunStartupExchange(context, service, results), 0);

  EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ConfigLoaded", {}, {}},
                                                      {"SetSiteList", SiteNames(), {}},
                                                      {"SetServiceNotice", {kUpToDate + std::u16string(u"2_2")}, {}}}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].sites, 17u) << "the results are complete before the window is told";
  EXPECT_EQ(seen[1].ready, false);
  EXPECT_EQ(seen[2].ready, true);
  EXPECT_EQ(results.record, record);
  EXPECT_EQ(results.serviceNumber, 2);
  EXPECT_EQ(results.documentNumber, 2);
  EXPECT_TRUE(endCodes.empty());

  // The requests: the query keys, ".htm?" sent as ".php?", the product code in the path.
  const std::vector<std::string> stageOne = stub.TargetsOf("/cfg.htm");
  ASSERT_EQ(stageOne.size(), 1u);
  const std::string t = QueryValue(stageOne[0], "t");
  EXPECT_TRUE(IsSentT(t)) << t;
  EXPECT_EQ(stageOne[0], "/cfg.htm?f=T&t=" + t);
  for (const char* path : {"/velkado_16/short.php", "/velkado_16/list.php"}) {
    const std::vector<std::string> targets = stub.TargetsOf(path);
    ASSERT_EQ(targets.size(), 1u) << path;
    const std::string sent = QueryValue(targets[0], "t");
    EXPECT_TRUE(IsSentT(sent)) << sent;
    EXPECT_EQ(targets[0], path + ("?f=T&t=" + sent + "&m=&s=16"));
  }
  for (const ReceivedRequest& request : stub.Requests()) {
    EXPECT_EQ(request.Header("Referer"), ".");
    EXPECT_EQ(request.Header("Accept-Encoding"), "gzip, deflate");
  }
  EXPECT_EQ(stub.Requests().size(), 3u);
}

TEST_F(StartupExchangeTest, NewerVersionOpensTheUpdatePageAndEndsTheProcess) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/doc.htm")}));
  stub.Serve("/doc.php", StageTwo(Record(u"14.05.13.02#notes"), SiteNames()));
  service.addresses = {stub.Address("/cfg.htm")};
  Clock::time_point opened;
  window.SetOnCall([&](const WindowCall& call) {
    if (call.op == "OpenAddress") opened = Clock::now();
  });
  service.endProcess = [&](int code) {
    endCodes.push_back(code);
    EXPECT_GE(Clock::now() - opened, std::chrono::milliseconds(1000));
  };

  RunStartupExchange(context, service, results);

  EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ConfigLoaded", {}, {}},
                                                      {"SetSiteList", SiteNames(), {}},
                                                      {"ShowUpdateLink", {}, {}},
                                                      {"ShowMessage", {UpdateNoticeText()}, {}},
                                                      {"OpenAddress", {kUpdatePage}, {}}}));
  EXPECT_EQ(endCodes, std::vector<int>{0});
  EXPECT_TRUE(context.state.ready);
}

// Every service address refuses: no update, an empty selector, a notice that says so. The time
// to ConfigLoaded is written to the test log.
TEST_F(StartupExchangeTest, NoServiceAnswersGivesAnEmptySelectorAndNoUpdate) {
  service.addresses = {RefusedAddress("/a.htm"), RefusedAddress("/b.htm?x=1"), RefusedAddress("/c.htm")};
  Clock::time_point loaded;
  window.SetOnCall([&](const WindowCall& call) {
    if (call.op == "ConfigLoaded") loaded = Clock::now();
  });
  const Clock::time_point start = Clock::now();

  RunStartupExchange(context, service, results);

  const double seconds = std::chrono::duration<double>(loaded - start).count();
  std::printf("start to ConfigLoaded with every service address refused: %.3f s\n", seconds);
  RecordProperty("seconds_to_config_loaded", std::to_string(seconds));
  EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ConfigLoaded", {}, {}},
                                                      {"SetSiteList", {}, {}},
                                                      {"SetServiceNotice", {kNoConfig + std::u16string(u"3_0")}, {}}}));
  EXPECT_TRUE(results.record.empty());
  EXPECT_TRUE(endCodes.empty());
  EXPECT_TRUE(context.state.ready);
}

// A hostile or broken stage-1 reply at the first service address: the second one is used.
TEST_F(StartupExchangeTest, BadStageOneRepliesMoveOnToTheNextServiceAddress) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/doc.htm")}));
  stub.Serve("/doc.php", StageTwo(Record(u"14.05.13.01"), SiteNames()));
  const std::string goodList = ToUtf8(ProtectProgramText(stub.Address("/doc.htm") + u"<;>"));
  const std::string noSeparator = ToUtf8(ProtectProgramText(stub.Address("/doc.htm")));
  const std::string oversized = StageOne({stub.Address("/doc.htm")}) + std::string(kServiceReplyLimit, ' ');
  struct Case {
    const char* name;
    ScriptedReply reply;
  };
  const Case cases[] = {
      {"no markers", HttpReply(200, "OK", "<html>maintenance</html>")},
      {"no section end", HttpReply(200, "OK", "<vk:addr>#VKL#<vk:list>" + goodList + "#VKL#")},
      {"list without separator", HttpReply(200, "OK", "<vk:addr>#VKL#<vk:list>" + noSeparator + "#VKL#</vk:addr>")},
      {"odd-length list", HttpReply(200, "OK", "<vk:addr>#VKL#<vk:list>ABC#VKL#</vk:addr>")},
      {"invalid hex", HttpReply(200, "OK", "<vk:addr>#VKL#<vk:list>ZZ<;>Q#VKL#</vk:addr>")},
      // Readable documents, but far larger than any the service sends.
      {"huge", HttpReply(200, "OK", oversized)},
      {"huge without a length", HttpReply(200, "OK", oversized, "", false)},
      {"gzip bomb", HttpReply(200, "OK", GzipBytes(oversized), "Content-Encoding: gzip\r\n")},
      {"list address refused", HttpReply(200, "OK", "<vk:addr>" + ToUtf8(RefusedAddress("/l.htm")) + "</vk:addr>")},
      {"list address not on the web", HttpReply(200, "OK", "<vk:addr>file:///etc/passwd</vk:addr>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub.ServeReply("/bad.htm", c.reply);
    EXPECT_TRUE(Exchange({stub.Address("/bad.htm"), stub.Address("/cfg.htm")}));
    EXPECT_EQ(results.serviceNumber, 2);
    EXPECT_EQ(results.documentNumber, 1);
    EXPECT_EQ(results.siteList, SiteNames());
  }
}

// A hostile or broken stage-2 reply at the first listed address: the second one is used.
TEST_F(StartupExchangeTest, BadStageTwoRepliesMoveOnToTheNextListedAddress) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/bad.htm"), stub.Address("/doc.htm")}));
  stub.Serve("/doc.php", StageTwo(Record(u"14.05.13.01"), SiteNames()));
  const std::u16string sites = u"<vk:sites>a|b</vk:sites>";
  const std::string valid = StageTwo(Record(u"99"), {u"a", u"b"});
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"no O", valid.substr(0, valid.find('O'))},
      {"O only at the start", "O" + valid},
      {"odd length", "ABCO"},
      {"invalid hex", "XYZWO"},
      {"empty", ""},
      {"six fields", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6</vk:rec>" + sites)},
      {"eight fields", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6|7|8</vk:rec>" + sites)},
      {"no record section end", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6|7" + sites)},
      {"no site list", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6|7</vk:rec>")},
      {"empty site list", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6|7</vk:rec><vk:sites></vk:sites>")},
      {"huge", valid + std::string(kServiceReplyLimit, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub.Serve("/bad.php", c.body);
    EXPECT_TRUE(Exchange({stub.Address("/cfg.htm")}));
    EXPECT_EQ(results.serviceNumber, 1);
    EXPECT_EQ(results.documentNumber, 2);
    EXPECT_EQ(results.record, Record(u"14.05.13.01")) << "nothing of the rejected reply is kept";
    EXPECT_EQ(results.siteList, SiteNames());
  }
}

// A record from a document rejected for its site list announces nothing, even as the last attempt.
TEST_F(StartupExchangeTest, RejectedDocumentsLeaveNoRecordBehind) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/doc.htm")}));
  stub.Serve("/doc.php", StageTwoBytes(u"<vk:rec>99|http://a/|3|4|5|6|7</vk:rec>"));
  service.addresses = {stub.Address("/cfg.htm")};

  RunStartupExchange(context, service, results);

  EXPECT_TRUE(results.record.empty());
  EXPECT_TRUE(endCodes.empty());
  EXPECT_EQ(window.TextsOf("SetServiceNotice"), std::vector<std::u16string>{kNoConfig + std::u16string(u"1_1")});
}

TEST_F(StartupExchangeTest, SiteListAndRecordSections) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/doc.htm")}));
  struct Case {
    std::u16string payload;
    std::u16string field2;
    std::vector<std::u16string> sites;
  };
  const Case cases[] = {
      {u"<vk:rec>1|2|3|4|5|6|7</vk:rec><vk:sites>a|b|</vk:sites>", u"3", {u"a", u"b", u""}},
      {u"<vk:rec>1|2|3|4|5|6|7</vk:rec><vk:sites>京东</vk:sites>", u"3", {}},  // no "|": no names
      {u"<vk:rec>1|2|x\\\ny\\z|4|5|6|7</vk:rec><vk:sites>|</vk:sites>", u"x\ny\\z", {u"", u""}},
      {u"head<vk:sites>a|b</vk:sites><vk:rec>1|2|3|4|5|6|7</vk:rec>tail", u"3", {u"a", u"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.payload));
    stub.Serve("/doc.php", StageTwoBytes(c.payload));
    EXPECT_TRUE(Exchange({stub.Address("/cfg.htm")}));
    ASSERT_EQ(results.record.size(), 7u);
    EXPECT_EQ(results.record[2], c.field2);
    EXPECT_EQ(results.siteList, c.sites);
  }
}

// The list may live in its own document; a gzipped reply is inflated.
TEST_F(StartupExchangeTest, ListInItsOwnDocumentAndGzippedReplies) {
  std::string pointer, list, error;
  ASSERT_TRUE(MakeStageOnePointer(stub.Address("/lists/current.htm"), pointer, error)) << error;
  ASSERT_TRUE(MakeListDocument({stub.Address("/{vkcode}/doc.htm")}, list, error)) << error;
  stub.Serve("/cfg.php", pointer);
  stub.Serve("/lists/current.htm", GzipBytes(list), "Content-Encoding: gzip\r\n");
  stub.Serve("/velkado_16/doc.php", GzipBytes(StageTwo(Record(u"1"), SiteNames())), "Content-Encoding: gzip\r\n");

  EXPECT_TRUE(Exchange({stub.Address("/cfg.php?channel=pc")}));
  EXPECT_EQ(results.siteList, SiteNames());
  const std::vector<std::string> stageOne = stub.TargetsOf("/cfg.php");
  ASSERT_EQ(stageOne.size(), 1u);
  EXPECT_TRUE(stageOne[0].starts_with("/cfg.php?channel=pc&f=T&t=")) << stageOne[0];
  EXPECT_EQ(stub.TargetsOf("/lists/current.htm"), std::vector<std::string>{"/lists/current.htm"});
}

// A stage-1 document listing many addresses that all fail costs a bounded number of fetches.
TEST_F(StartupExchangeTest, OnlyTheFirstTenListedAddressesAreTried) {
  std::vector<std::u16string> listed;
  for (int i = 0; i < 25; ++i) listed.push_back(stub.Address("/none" + std::to_string(i) + ".htm"));
  stub.Serve("/many.htm", StageOne(listed));
  stub.Serve("/cfg.htm", StageOne({stub.Address("/doc.htm")}));
  stub.Serve("/doc.php", StageTwo(Record(u"1"), SiteNames()));

  EXPECT_TRUE(Exchange({stub.Address("/many.htm"), stub.Address("/cfg.htm")}));
  std::set<std::string> tried;
  for (int i = 0; i < 25; ++i) {
    if (!stub.TargetsOf("/none" + std::to_string(i) + ".php").empty()) tried.insert(std::to_string(i));
  }
  EXPECT_EQ(tried.size(), kMaxListedAddresses);
  EXPECT_EQ(results.serviceNumber, 2);
}

// Requests made within one second carry the same t value: the generator's first draw for that second.
TEST_F(StartupExchangeTest, RequestsWithinOneSecondCarryTheSameT) {
  stub.Serve("/cfg.htm", StageOne({stub.Address("/bad.htm"), stub.Address("/doc.htm")}));
  stub.Serve("/bad.php", "no payload");
  stub.Serve("/doc.php", StageTwo(Record(u"1"), SiteNames()));
  // Start just after a second begins so the three requests almost surely share it.
  const std::time_t before = std::time(nullptr);
  while (std::time(nullptr) == before) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const std::time_t first = std::time(nullptr);
  ASSERT_TRUE(Exchange({stub.Address("/cfg.htm")}));
  const std::time_t last = std::time(nullptr);

  std::set<std::string> values;
  for (const ReceivedRequest& request : stub.Requests()) values.insert(QueryValue(request.target, "t"));
  ASSERT_EQ(stub.Requests().size(), 3u);
  if (first == last) {
    EXPECT_EQ(values.size(), 1u);
  }
  for (const std::string& t : values) {
    bool matches = false;
    for (std::time_t s = first; s <= last; ++s) {
      std::string expected = ToUtf8(RandomFractionText(static_cast<unsigned>(s)));
      expected.replace(expected.size() - 1, 1, "%0A");
      matches = matches || t == expected;
    }
    EXPECT_TRUE(matches) << t;
  }
}

}  // namespace
}  // namespace velkado
