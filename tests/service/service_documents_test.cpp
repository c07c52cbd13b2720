// The texts a service must match (as docs/service_exchange.md lists them), and the
// service_documents tool refusing what the program could not read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "service/service_markers.h"
#include "service/service_texts.h"
#include "text/code_page.h"

namespace velkado {
namespace {

namespace fs = std::filesystem;

TEST(ServiceDocumentsTest, BuiltInTextsRevealAsDocumented) {
  const ServiceMarkers m = RevealServiceMarkers();
  EXPECT_EQ((std::vector<std::u16string>{m.addressStart, m.addressEnd, m.listMark, m.listStart, m.listSeparator,
                                         m.codePlaceholder, m.recordStart, m.recordEnd, m.sitesStart, m.sitesEnd}),
            (std::vector<std::u16string>{u"<vk:addr>", u"</vk:addr>", u"#VKL#", u"<vk:list>", u"<;>", u"{vkcode}",
                                         u"<vk:rec>", u"</vk:rec>", u"<vk:sites>", u"</vk:sites>"}));
  EXPECT_EQ(ProductCode(), u"velkado_16");
  EXPECT_EQ(UpdateNoticeText(), u"发现新版本！点击“确定”将打开更新页面，本程序随即退出。");
  EXPECT_EQ(UpToDateCaption(), u"已是最新版本");
  EXPECT_EQ(NoConfigCaption(), u"未能取得配置");
}

// Input the program would read differently is refused, and then nothing is written.
TEST(ServiceDocumentsTest, ToolRefusesInputTheProgramCouldNotReadBack) {
  const fs::path dir = fs::temp_directory_path() / ("velkado_tool_" + std::to_string(getpid()));
  struct Case {
    const char* name;
    std::string record, sites, extra;
  };
  const std::string record = "14.05.13.01\nhttps://a.example/\n2\n3\n4\n5\n6\n";
  const Case cases[] = {
      {"six fields", "14.05.13.01\nhttps://a.example/\n2\n3\n4\n5\n", "a\nb\n", ""},
      {"a field with |", "14.05.13.01\nhttps://a.example/|x\n2\n3\n4\n5\n6\n", "a\nb\n", ""},
      {"a field with a marker", "14.05.13.01\n</vk:rec>\n2\n3\n4\n5\n6\n", "a\nb\n", ""},
      {"one site", record, "京东\n", ""},
      {"a site GBK lacks", record, "a\n\xF0\x9F\x98\x80\n", ""},
      {"separator in an address", record, "a\nb\n", " --address 'http://a.example/<;>'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "record.txt", std::ios::binary) << c.record;
    std::ofstream(dir / "sites.txt", std::ios::binary) << c.sites;
    const std::string command = std::string("'") + SERVICE_DOCUMENTS_TOOL + "' --record '" +
                                (dir / "record.txt").string() + "' --sites '" + (dir / "sites.txt").string() +
                                "' --address http://a.example/doc.htm" + c.extra + " --out '" + (dir / "out").string() +
                                "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(fs::exists(dir / "out" / "stage1.htm"));
    EXPECT_FALSE(fs::exists(dir / "out" / "stage2.htm"));
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velkado
