#include "text/file_name.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velkado {
namespace {

bool IsTimeStamp(const std::u16string& text) {
    if (text.size() != 14 || !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return false;
    auto field = [&](std::size_t pos) { return (text[pos] - u'0') * 10 + (text[pos + 1] - u'0'); };
    return field(4) >= 1 && field(4) <= 12 && field(6) >= 1 && field(6) <= 31 && field(8) <= 23 &&
           field(10) <= 59 && field(12) <= 60;
}

TEST(CleanFileName, MakesOneNameComponent) {
    struct Case {
        std::u16string text, expected;
    };
    const Case cases[] = {
        {u"...", u"\u3002\u3002\u3002"},          // only dots: ideographic full stops
        {u" . abc . ", u"abc"},
        {u"a&amp;b", u"a&b"},
        {u"a&lt;b", u"ab"},                       // the decoded "<" is then removed
        {u"a&amp;lt;b", u"ab"},
        {u"a&nbsp;&nbsp;b", u"a b"},
        {u"word\tword", u"word_word"},
        {u"\tword\t", u"word"},                   // a TAB at the ends is trimmed first
        {u"a    b  c", u"a b c"},
        {u"a/b\\c:d*e?f\"g<h>i|j\r\n\a", u"abcdefghij"},
        {u"..a.b..", u"a.b"},
        {u"\u3000京东 商品\u3000", u"京东 商品"},  // ideographic space is white space
        {u" \r\n京东\r\n ", u"京东"},
        {u". .", u""},                            // not all dots, but nothing survives
        {u"?.?", u""},
        {u"", u""},
        {u"\u00A0x\u00A0", u"\u00A0x\u00A0"},     // no-break space is kept
        // Control characters from a page would reach the terminal or, a zero, cut the path.
        {std::u16string(u"a\x1B[31mb\x7F\0c\x01", 11), u"a[31mbc"},
        {std::u16string(u"\0..", 3), u""},
        // Dots bared only once a blank or a removed character is gone must go too.
        {u". .. /", u""},
        {u"/.* * /.", u""},
        {u"abc. .", u"abc"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        CleanFileName(text, false);
        EXPECT_EQ(text, c.expected) << testing::PrintToString(c.text);
    }
}

TEST(CleanFileName, FallsBackToTimeStampWhenEmptyOrTooLong) {
    const std::u16string cleanedAway[] = {u"", u"   ", u"/:*?", u"&lt;&gt;", std::u16string(1000, u'x')};
    for (const std::u16string& input : cleanedAway) {
        std::u16string text = input;
        CleanFileName(text, true);
        EXPECT_TRUE(IsTimeStamp(text)) << testing::PrintToString(text);
    }

    std::u16string dots = u"..";
    CleanFileName(dots, true);
    EXPECT_EQ(dots, u"\u3002\u3002");

    std::u16string longest(999, u'x');
    CleanFileName(longest, true);
    EXPECT_EQ(longest, std::u16string(999, u'x'));
}

TEST(TimeStampName, FourteenDigitsOfLocalTime) {
    std::u16string stamp = TimeStampName();
    EXPECT_TRUE(IsTimeStamp(stamp)) << testing::PrintToString(stamp);
}

}  // namespace
}  // namespace velkado
