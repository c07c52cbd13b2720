// The addresses the exchange requests: where the query keys go and the ".htm?" rewriting.
#include <gtest/gtest.h>

#include "service/service_markers.h"
#include "service/service_query.h"
#include "text/code_page.h"

namespace velkado {
namespace {

TEST(ServiceQueryTest, StageOneAppendsFAndT) {
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"http://h.example/cfg.htm", u"http://h.example/cfg.htm?f=T&t=0.5\n"},
      {u"http://h.example/cfg.php?ch=pc", u"http://h.example/cfg.php?ch=pc&f=T&t=0.5\n"},
      {u"?only", u"?only?f=T&t=0.5\n"},  // a "?" in front does not make a query
      {u"?a?b", u"?a?b&f=T&t=0.5\n"},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(StageOneAddress(address, u"0.5\n"), expected);
}

TEST(ServiceQueryTest, StageTwoPutsInTheProductCodeAndAsksThePhpPage) {
  const std::u16string placeholder = RevealServiceMarkers().codePlaceholder;
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"http://h.example/" + placeholder + u"/list.htm", u"http://h.example/velkado_16/list.php?f=T&t=0.5\n&m=&s=16"},
      {u"http://h.example/a.htm?x=" + placeholder + u"&y=" + placeholder,
       u"http://h.example/a.php?x=velkado_16&y=velkado_16&f=T&t=0.5\n&m=&s=16"},
      {u"http://h.example/a.html", u"http://h.example/a.html?f=T&t=0.5\n&m=&s=16"},
      {u"http://h.example/a.htm.htm", u"http://h.example/a.htm.php?f=T&t=0.5\n&m=&s=16"},
  };
  for (const auto& [listed, expected] : cases) {
    EXPECT_EQ(StageTwoAddress(listed, placeholder, u"velkado_16", u"0.5\n"), expected) << ToUtf8(listed);
  }
}

}  // namespace
}  // namespace velkado
