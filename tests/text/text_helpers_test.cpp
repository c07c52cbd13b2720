#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <climits>

namespace velkado {
namespace {

using Parts = std::vector<std::u16string>;

TEST(TextBetween, CutsAndConsumesByFlags) {
    struct Case {
        std::u16string text;
        unsigned flags;
        std::u16string result;
        std::u16string textAfter;
    };
    const Case cases[] = {
        {u"a<h1>T</h1>", 0, u"T", u"a<h1>T</h1>"},
        {u"a<h1>T", 0, u"", u"a<h1>T"},                    // end marker missing
        {u"a<h1>T", 2, u"T", u"a<h1>T"},                   // flag 2: everything after begin
        {u"a<h1>T</h1>", 2, u"T", u"a<h1>T</h1>"},         // flag 2 yields to a present end
        {u"no marker</", 0, u"", u"no marker</"},
        {u"no marker</", 1, u"", u"no marker</"},          // consuming without begin leaves it
        {u"no marker</", 2, u"", u"no marker</"},
        {u"a<h1>T</h1>", 1, u"T", u"T</h1>"},              // consumed through the begin marker
        {u"a<h1>T", 3, u"T", u"T"},
        {u"</x<h1>A</h1><h1>B</h1>", 0, u"A", u"</x<h1>A</h1><h1>B</h1>"},  // end searched after begin
        {u"<h1></h1>", 0, u"", u"<h1></h1>"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(TextBetween(text, u"<h1>", u"</", c.flags), c.result) << "flags " << c.flags;
        EXPECT_EQ(text, c.textAfter) << "flags " << c.flags;
    }
    EXPECT_EQ(TextBetween(std::u16string(u"标题<b>京东商品</b>"), u"<b>", u"</b>"), u"京东商品");
}

TEST(SplitText, CountsSeparatorsAndKeepsEmptyPieces) {
    struct Case {
        std::u16string text;
        std::u16string separator;
        int count;
        Parts parts;
    };
    const Case cases[] = {
        {u"x,y,z", u",", 2, {u"x", u"y", u"z"}},
        {u"xyz", u",", 0, {}},
        {u"", u",", 0, {}},
        {u",a", u",", 1, {u"", u"a"}},
        {u"a,,", u",", 2, {u"a", u"", u""}},
        {u",", u",", 1, {u"", u""}},
        {u"a<br>b<br>c", u"<br>", 2, {u"a", u"b", u"c"}},
        {u"aaaa", u"aa", 2, {u"", u"", u""}},  // non-overlapping, left to right
        {u"aaa", u"aa", 1, {u"", u"a"}},
        {u"abc", u"", 0, {}},                  // an empty separator occurs nowhere
    };
    for (const Case& c : cases) {
        Parts parts = {u"stale"};
        EXPECT_EQ(SplitText(c.text, c.separator, parts), c.count);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(CutFrontBack, CutAtFirstMarker) {
    std::u16string text = u"ab<x>cd<x>ef";
    EXPECT_EQ(CutFront(text, u"<x>", false), 2);
    EXPECT_EQ(text, u"<x>cd<x>ef");
    EXPECT_EQ(CutFront(text, u"<x>", true), 0);
    EXPECT_EQ(text, u"cd<x>ef");
    EXPECT_EQ(CutFront(text, u"zz", true), -1);
    EXPECT_EQ(text, u"cd<x>ef");

    EXPECT_EQ(CutBack(text, u"zz"), -1);
    EXPECT_EQ(text, u"cd<x>ef");
    EXPECT_EQ(CutBack(text, u"<x>"), 2);
    EXPECT_EQ(text, u"cd");
    EXPECT_EQ(CutBack(text, u"cd"), 0);
    EXPECT_EQ(text, u"");

    std::u16string twice = u"a|b|c";
    EXPECT_EQ(CutBack(twice, u"|"), 1);
    EXPECT_EQ(twice, u"a");
}

TEST(ReplaceAll, LeftToRightWithoutRescanning) {
    struct Case {
        std::u16string text, from, to, expected;
    };
    const Case cases[] = {
        {u"aXa", u"a", u"aa", u"aaXaa"},   // inserted text is not searched again
        {u"aaa", u"aa", u"b", u"ba"},      // non-overlapping from the left
        {u"abab", u"ab", u"", u""},
        {u"abc", u"", u"x", u"abc"},       // empty pattern changes nothing
        {u"abc", u"zz", u"x", u"abc"},
        {u"京东京东", u"东", u"西", u"京西京西"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        ReplaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << "from " << testing::PrintToString(c.from);
    }
}

TEST(ReplaceList, ItemByItemOrWholeLists) {
    struct Case {
        std::u16string target, fromList, toList, expected;
    };
    const Case cases[] = {
        {u"ab", u"a|b", u"1|2", u"12"},
        {u"ab", u"a|b", u"1", u"ab"},            // counts differ: only the literal "a|b" is replaced
        {u"xa|by", u"a|b", u"1", u"x1y"},
        {u"ab", u"a|b", u"b|c", u"cc"},          // items applied in order, each over the whole target
        {u"ab", u"|b", u"x|y", u"ay"},           // empty item changes nothing
        {u"abc", u"a|b", u"|", u"c"},            // empty replacement deletes
        {u"a.b", u".", u"_", u"a_b"},            // no "|" at all
        {u"a||b", u"||", u"|", u"a|b"},          // 2 vs 1 separators: whole-text replacement
    };
    for (const Case& c : cases) {
        std::u16string target = c.target;
        ReplaceList(target, c.fromList, c.toList);
        EXPECT_EQ(target, c.expected) << testing::PrintToString(c.fromList) << " -> "
                                      << testing::PrintToString(c.toList);
    }
}

TEST(DecodeHtmlEntities, SevenEntitiesInOrder) {
    struct Case {
        std::u16string text, expected;
    };
    const Case cases[] = {
        {u"&quot;&amp;&lt;&gt;&nbsp;&hellip;&#39;", u"\"&<> \u2026'"},
        {u"&amp;lt;", u"<"},          // &amp; runs before &lt;
        {u"&amp;nbsp;", u" "},
        {u"&amp;quot;", u"&quot;"},   // &quot; already ran
        {u"&amp;amp;", u"&amp;"},     // one pass per entity
        {u"&apos;&#40;&NBSP;&copy;", u"&apos;&#40;&NBSP;&copy;"},  // others untouched
        {u"a&ltb", u"a&ltb"},
    };
    for (const Case& c : cases) {
        std::u16string text = c.text;
        DecodeHtmlEntities(text);
        EXPECT_EQ(text, c.expected) << testing::PrintToString(c.text);
    }
}

TEST(EqualFoldingAz, FoldsOnlyAsciiCapitals) {
    EXPECT_TRUE(EqualFoldingAz(u"Item.JD.com", u"item.jd.COM"));
    EXPECT_TRUE(EqualFoldingAz(u"", u""));
    EXPECT_FALSE(EqualFoldingAz(u"abc", u"abcd"));
    EXPECT_FALSE(EqualFoldingAz(u"a[", u"A{"));        // '[' and '{' differ by 0x20 but are not letters
    EXPECT_FALSE(EqualFoldingAz(u"\u00C4", u"\u00E4"));  // no folding outside A-Z
    EXPECT_FALSE(EqualFoldingAz(u"\uFF21", u"\uFF41"));  // full-width A and a
}

TEST(FoldAz, LowersOnlyAsciiCapitals) {
    // '@' and '[' border A-Z; U+00C4 (Ä) and U+FF21 (full-width A) are capitals outside it.
    EXPECT_EQ(FoldAz(u"@AZ[ Item.JD.com \u00C4\uFF21\U0001F600"), u"@az[ item.jd.com \u00C4\uFF21\U0001F600");
    // Bytes: 0xC1 and 0xDA are A and Z plus 0x80; a fold that ignored the top bit would change them.
    EXPECT_EQ(FoldAz(std::string("@AZ[ Content-Type \xC3\x84\xC1\xDA")), "@az[ content-type \xC3\x84\xC1\xDA");
}

TEST(NumberText, FormatsLikePrintf) {
    EXPECT_EQ(NumberText(0), u"0");
    EXPECT_EQ(NumberText(-42), u"-42");
    EXPECT_EQ(NumberText(LLONG_MIN), u"-9223372036854775808");
    EXPECT_EQ(NumberText(LLONG_MAX), u"9223372036854775807");

    EXPECT_EQ(ZeroPadNumber(7, 3), u"007");
    EXPECT_EQ(ZeroPadNumber(-42, 5), u"-0042");  // the sign counts in the width
    EXPECT_EQ(ZeroPadNumber(1234, 2), u"1234");  // never truncated
    EXPECT_EQ(ZeroPadNumber(5, 0), u"5");
    EXPECT_EQ(ZeroPadNumber(5, -3), u"5  ");     // negative width left-aligns, as printf
    EXPECT_EQ(ZeroPadNumber(1, 4096).size(), 4096u);
    EXPECT_EQ(ZeroPadNumber(1, INT_MAX).size(), 4096u);  // bounded, not a giant allocation
}

}  // namespace
}  // namespace velkado
