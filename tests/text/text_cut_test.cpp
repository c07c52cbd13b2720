#include "text/text_cut.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace velkado {
namespace {

constexpr char16_t kHigh = 0xD83D;  // with kLow: U+1F600
constexpr char16_t kLow = 0xDE00;

TEST(CutUnits, NeverEndsInsideASurrogatePair) {
  using enum LoneHighSurrogate;
  struct Case {
    std::u16string text;
    std::size_t units;
    LoneHighSurrogate lone;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"ab", 5, kKeep, u"ab"},    // shorter text whole
      {u"abc", 3, kDrop, u"abc"},  // exact length whole
      {u"abc", 2, kDrop, u"ab"},
      {u"abc", 0, kDrop, u""},
      {{u'a', kHigh, kLow, u'b'}, 2, kKeep, u"a"},  // the pair across the cut goes whole
      {{u'a', kHigh, kLow, u'b'}, 2, kDrop, u"a"},
      {{u'a', kHigh, kLow, u'b'}, 3, kKeep, {u'a', kHigh, kLow}},  // the pair just before the cut stays
      {{kHigh, kLow, kHigh, kLow}, 3, kKeep, {kHigh, kLow}},
      {{kHigh, kLow}, 1, kKeep, u""},
      {{kHigh, kLow}, 0, kKeep, u""},
      // A high surrogate without its low half: kept or dropped as asked, but only at a cut.
      {{u'a', kHigh, u'b'}, 2, kKeep, {u'a', kHigh}},
      {{u'a', kHigh, u'b'}, 2, kDrop, u"a"},
      {{u'a', kHigh}, 2, kDrop, {u'a', kHigh}},
      {{u'a', kLow, u'b'}, 2, kDrop, {u'a', kLow}},  // a lone low half is never the problem
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(CutUnits(c.text, c.units, c.lone), c.expected) << "case " << i;
  }
}

}  // namespace
}  // namespace velkado
