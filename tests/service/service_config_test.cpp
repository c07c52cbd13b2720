#include "service/service_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkado {
namespace {

using Addresses = std::vector<std::u16string>;

TEST(ServiceConfigTest, AddressesAreReadFromTheFileAndTheVariable) {
  struct Case {
    const char* name;
    std::string text;
    bool variable;
    Addresses expected;
  };
  const std::vector<Case> cases = {
      {"comments, blanks and CR LF", "# the service\r\n\r\n  https://a.example.org/cfg.htm  \r\n#http://x.example.org/\n",
       false, {u"https://a.example.org/cfg.htm"}},
      {"malformed lines are skipped",
       "cfg.example.org/a.htm\nfile:///etc/passwd\nhttp://\nhttp://a b/\nHTTP://b.example.org/c?x=1\n", false,
       {u"HTTP://b.example.org/c?x=1"}},
      {"three at most, in order", "http://1.example.org/\nhttp://2.example.org/\nhttp://3.example.org/\nhttp://4.example.org/\n",
       false, {u"http://1.example.org/", u"http://2.example.org/", u"http://3.example.org/"}},
      {"a line is one address", "http://a.example.org/ http://b.example.org/\n", false, {}},
      {"the variable splits at blanks", " http://a.example.org/\thttps://b.example.org/x  nonsense ", true,
       {u"http://a.example.org/", u"https://b.example.org/x"}},
      {"an empty variable", "", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.variable ? ServiceAddressesInVariable(c.text) : ServiceAddressesInFile(c.text), c.expected);
  }
}

}  // namespace
}  // namespace velkado
