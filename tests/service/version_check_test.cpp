// The version check after the exchange: the textual comparison, the update path and what is
// opened, and the notice when nothing or nothing usable arrived.
#include <gtest/gtest.h>

#include <chrono>

#include "service/service_texts.h"
#include "service/startup_exchange.h"
#include "service/stub_service.h"
#include "service/version_check.h"
#include "support/recording_window.h"
#include "text/code_page.h"

namespace velkado {
namespace {

using test::RecordingWindow;
using test::WindowCall;
using Clock = std::chrono::steady_clock;

ServiceResults Results(std::vector<std::u16string> record) {
  ServiceResults results;
  results.record = std::move(record);
  results.serviceNumber = 2;
  results.documentNumber = 1;
  return results;
}

TEST(VersionCheckTest, ComparesTheVersionTextually) {
  struct Case {
    std::u16string field0;
    bool update;
  };
  const Case cases[] = {
      {u"14.05.13.02#notes", true}, {u"14.05.13.01", false}, {u"14.05.13.00", false},
      {u"9", true},  // '9' sorts after '1'
      {u"14.05.13.01#newer", false}, {u"14.05.13.010", true}, {u"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.field0));
    RecordingWindow window;
    std::vector<int> ends;
    Clock::time_point opened, ended;
    window.SetOnCall([&](const WindowCall& call) {
      if (call.op == "OpenAddress") opened = Clock::now();
    });
    const bool updated = RunVersionCheck(window, Results(test::Record(c.field0)), [&](int code) {
      ends.push_back(code);
      ended = Clock::now();
    });
    EXPECT_EQ(updated, c.update);
    if (c.update) {
      EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"ShowUpdateLink", {}, {}},
                                                          {"ShowMessage", {UpdateNoticeText()}, {}},
                                                          {"OpenAddress", {test::kUpdatePage}, {}}}));
      EXPECT_EQ(ends, std::vector<int>{0});
      EXPECT_GE(ended - opened, std::chrono::milliseconds(1000));
    } else {
      EXPECT_EQ(window.Calls(),
                (std::vector<WindowCall>{{"SetServiceNotice", {u"已是最新版本\tSrv Info:2_1"}, {}}}));
      EXPECT_TRUE(ends.empty());
    }
  }
}

// Field 1 comes from the network: only a web address is opened, and without one there is no
// update to go to, so the program goes on.
TEST(VersionCheckTest, OpensOnlyAWebAddressAndCopesWithMissingFields) {
  struct Case {
    std::vector<std::u16string> record;
    std::u16string notice;
  };
  auto newer = [](std::u16string address) {
    return std::vector<std::u16string>{u"99", std::move(address), u"", u"", u"", u"", u""};
  };
  const Case cases[] = {
      {newer(u"javascript:alert(1)"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"file:///etc/passwd"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"/usr/bin/xterm"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"http://"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"https:///path"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"http://a.example/x y"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u"http://a.example/\n--flag"), u"已是最新版本\tSrv Info:2_1"},
      {newer(u""), u"已是最新版本\tSrv Info:2_1"},
      {{u"99"}, u"已是最新版本\tSrv Info:2_1"},  // no field 1 at all
      {{}, u"未能取得配置\tSrv Info:2_1"},       // nothing arrived
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.size() > 1 ? ToUtf8(c.record[1]) : "fields: " + std::to_string(c.record.size()));
    RecordingWindow window;
    bool ended = false;
    EXPECT_FALSE(RunVersionCheck(window, Results(c.record), [&](int) { ended = true; }));
    EXPECT_EQ(window.Calls(), (std::vector<WindowCall>{{"SetServiceNotice", {c.notice}, {}}}));
    EXPECT_FALSE(ended);
  }
}

TEST(VersionCheckTest, WebAddresses) {
  for (const char16_t* yes : {u"http://a.example/", u"HTTPS://a.example/u.htm?x=1", u"https://下载.example/"}) {
    EXPECT_TRUE(IsWebAddress(yes)) << ToUtf8(yes);
  }
  for (const char16_t* no : {u"ftp://a.example/", u"httpx://a", u" http://a.example/", u"http:/a.example", u"mailto:a@b"}) {
    EXPECT_FALSE(IsWebAddress(no)) << ToUtf8(no);
  }
}

}  // namespace
}  // namespace velkado
