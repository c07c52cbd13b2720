/*
 * Checks the reader of the wording catalogue from two sides: small in-memory files against the
 * entries and errors they should give, then the real catalogue file against the constants in the
 * build's header. Both tests pass file content, not a path, to ReadTextCatalogue and get entries
 * and errors back together. The second pairs entries with constants by position, so the order of
 * the two must match.
 */
#include "text/text_catalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "text/program_key.h"
#include "text/protected_texts.h"

namespace velkado {
namespace {

TEST(TextCatalogue, ReadsEntriesAndNamesEachFaultyLine) {
  struct Case {
    const char* label;
    std::string file;
    std::vector<std::pair<std::string, std::u16string>> entries;
    std::vector<std::string> errors;  // each error must begin with the one given here
  };
  const Case cases[] = {
      {"comments, blank lines, blanks at the ends and a file saved on Windows",
       "# a comment\n\n   \n  # an indented one\nA = 一 二 \r\nB=x\nC\t=\tURL = https://a.b/?c=d",
       {{"A", u"一 二"}, {"B", u"x"}, {"C", u"URL = https://a.b/?c=d"}},
       {}},
      {"escapes", "A = x\\ny\\\\n\\\\", {{"A", u"x\ny\\n\\"}}, {}},
      {"no '='", "A = x\nB x\n", {{"A", u"x"}}, {"line 2: no '='"}},
      {"names that cannot name a constant", "1A = x\nMY-NAME = y\n = z\n_a1 = w",
       {{"_a1", u"w"}},
       {"line 1: \"1A\"", "line 2: \"MY-NAME\"", "line 3: \"\""}},
      {"a name given twice keeps the first", "A = x\nA = y", {{"A", u"x"}}, {"line 2: A is named twice"}},
      {"an unknown escape and a lone last backslash", "A = C:\\temp\nB = x\\", {}, {"line 1: A:", "line 2: B:"}},
      {"no wording", "A =   \nB =", {}, {"line 1: A has no wording", "line 2: B has no wording"}},
      {"not UTF-8", "A = \xff\xfe", {}, {"line 1: A: the wording is not UTF-8"}},
      // The program would show '?' in its place.
      {"a character GBK lacks", "A = 看\xf0\x9f\x98\x80", {}, {"line 1: A: a character GBK lacks"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TextCatalogue catalogue = ReadTextCatalogue(c.file);
    std::vector<std::pair<std::string, std::u16string>> entries;
    // Pairs compare with ==, so one check covers names, wordings and order.
    for (const CatalogueEntry& entry : catalogue.entries) entries.emplace_back(entry.name, entry.wording);
    EXPECT_EQ(entries, c.entries);
    // Fatal on a mismatch, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(catalogue.errors.size(), c.errors.size()) << testing::PrintToString(catalogue.errors);
    for (std::size_t i = 0; i < c.errors.size(); ++i) {
      // rfind from position 0 can match only at the start, so 0 means the error begins with the
      // expected text.
      EXPECT_EQ(catalogue.errors[i].rfind(c.errors[i], 0), 0u) << catalogue.errors[i];
    }
  }
}

// The build's header holds one constant for each entry of the catalogue, in its order, and each
// reveals to the entry's wording: the program shows what the catalogue says.
TEST(TextCatalogue, EveryEntryIsBuiltIntoAConstantThatRevealsItsWording) {
  // Binary mode keeps any CR LF as stored, leaving line ends to the reader.
  std::ifstream in(VELKADO_TEXT_CATALOGUE, std::ios::binary);
  ASSERT_TRUE(in) << VELKADO_TEXT_CATALOGUE;
  const TextCatalogue catalogue = ReadTextCatalogue(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_EQ(catalogue.errors, std::vector<std::string>{});
  // Fatal too: the loop uses one index for both sequences.
  ASSERT_EQ(catalogue.entries.size(), std::size(kProtectedTexts));
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const CatalogueEntry& entry = catalogue.entries[i];
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(kProtectedTexts[i].name, entry.name);
    EXPECT_EQ(RevealProgramText(kProtectedTexts[i].protectedText), entry.wording);
    // Protected, not plain: hex digits alone.
    EXPECT_EQ(kProtectedTexts[i].protectedText.find_first_not_of(u"0123456789ABCDEF"), std::u16string_view::npos);
  }
}

}  // namespace
}  // namespace velkado
