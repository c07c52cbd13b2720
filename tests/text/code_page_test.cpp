#include "text/code_page.h"

#include <gtest/gtest.h>

namespace velkado {
namespace {

struct CodedText {
    unsigned codePage;
    std::u16string text;
    std::string bytes;
};

TEST(CodePage, RoundTripsEachCodePage) {
    const CodedText cases[] = {
        {CP_GBK, u"京东abc", "\xBE\xA9\xB6\xAB" "abc"},
        {CP_GBK, u"中文", "\xD6\xD0\xCE\xC4"},
        {CP_GBK, u"\u20AC", "\x80"},                      // the Windows euro sign of 936
        {CP_BIG5, u"中文", "\xA4\xA4\xA4\xE5"},
        {CP_BIG5, u"碁", "\xF9\xD6"},                      // a Windows extension of 950
        {CP_EUCKR, u"한국", "\xC7\xD1\xB1\xB9"},
        {CP_EUCKR, u"a\uAC02b", "a\x81\x41" "b"},         // extension pair, outside plain EUC-KR
        {CP_UTF8, u"京东\U0001F600", "\xE4\xBA\xAC\xE4\xB8\x9C\xF0\x9F\x98\x80"},
        {CP_UTF8, u"", ""},
    };
    for (const CodedText& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " " << testing::PrintToString(c.text));
        EXPECT_EQ(ToCodePage(c.text, c.codePage), c.bytes);
        EXPECT_EQ(FromCodePage(c.bytes, c.codePage), c.text);
        EXPECT_EQ(FromCodePage(c.bytes.data(), c.bytes.size(), c.codePage), c.text);
    }
}

TEST(CodePage, BadSequenceBecomesReplacementAndDecodingGoesOn) {
    const CodedText cases[] = {
        {CP_GBK, u"中\uFFFD0文", "\xD6\xD0\x81\x30\xCE\xC4"},  // stray lead byte mid-text
        {CP_GBK, u"中\uFFFD", "\xD6\xD0\xCE"},                 // incomplete pair at the end
        {CP_GBK, u"\uFFFDa", "\xFF" "a"},
        {CP_BIG5, u"中\uFFFD 文", "\xA4\xA4\xA4\x20\xA4\xE5"},
        {CP_EUCKR, u"\uFFFD", "\xC7"},
        {CP_UTF8, u"a\uFFFDb", "a\xFF" "b"},
        {CP_UTF8, u"\uFFFD\uFFFD", "\xE4\xB8"},                // each leftover byte on its own
        {CP_UTF8, u"\uFFFD\uFFFD\uFFFDx", "\xED\xA0\x80x"},    // an encoded surrogate is not UTF-8
    };
    for (const CodedText& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " " << testing::PrintToString(c.bytes));
        EXPECT_EQ(FromCodePage(c.bytes, c.codePage), c.text);
    }
}

TEST(CodePage, DecodingEndsAtZeroOrYieldsNothing) {
    EXPECT_EQ(FromCodePage(std::string("ab\0cd", 5), CP_GBK), u"ab");
    EXPECT_EQ(FromCodePage(std::string("\0ab", 3), CP_UTF8), u"");
    EXPECT_EQ(FromCodePage("abc", 2, CP_GBK), u"ab");  // only `length` bytes
    EXPECT_EQ(FromCodePage(nullptr, 0, CP_GBK), u"");
    EXPECT_EQ(FromCodePage("abc", 3, 1252), u"");       // a code page we do not convert
}

TEST(CodePage, LongTextCrossesConversionBuffers) {
    std::u16string text;
    std::string gbk;
    for (int i = 0; i < 12000; ++i) {
        text += u"京a";
        gbk += "\xBE\xA9" "a";
    }
    std::string broken = gbk;
    broken[20002] = '\xFF';  // the second byte of a character, far beyond the first buffer
    std::u16string expected = text;
    expected.replace(13334, 1, u"\uFFFD\uFFFD");

    EXPECT_EQ(ToGbk(text), gbk);
    EXPECT_EQ(FromCodePage(gbk, CP_GBK), text);
    EXPECT_EQ(FromCodePage(broken, CP_GBK), expected);
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
}

TEST(CodePage, UnmappableCharacterEncodesAsOneQuestionMark) {
    struct Case {
        std::u16string text;
        std::string gbk;
    };
    const Case cases[] = {
        {u"a한b", "a?b"},
        {u"a\U0001F600b", "a?b"},      // a surrogate pair is one character
        {u"a\xD800" u"b", "a?b"},      // lone high surrogate
        {u"a\xDC00\xDC00", "a??"},     // lone low surrogates
        {u"京\xD83D", "\xBE\xA9?"},    // high surrogate cut off at the end
        {u"\u0E01\u0E02京", "??\xBE\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToGbk(c.text), c.gbk) << testing::PrintToString(c.text);
    }
    EXPECT_EQ(ToCodePage(u"中\U0001F600", CP_BIG5), "\xA4\xA4?");
}

TEST(CodePage, ZeroEndsGbkButNotOtherEncodings) {
    const std::u16string text(u"ab\0cd", 5);
    EXPECT_EQ(ToGbk(text), "ab");
    EXPECT_EQ(ToCodePage(text, CP_GBK), std::string("ab\0cd", 5));
    EXPECT_EQ(ToUtf8(text), std::string("ab\0cd", 5));
    EXPECT_EQ(FromUtf8(std::string("ab\0cd", 5)), text);
}

TEST(Utf8, EdgesReplaceWhatIsNotUnicode) {
    EXPECT_EQ(ToUtf8(u"é京\U0010FFFF"), "\xC3\xA9\xE4\xBA\xAC\xF4\x8F\xBF\xBF");
    EXPECT_EQ(ToUtf8(u"a\xD800" u"b\xDFFF"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(FromUtf8("a\x80\xC3" "b"), u"a\uFFFD\uFFFDb");
    EXPECT_EQ(FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong "/" is refused
    EXPECT_EQ(FromUtf8(""), u"");
}

TEST(Utf8, EveryCodePointRoundTrips) {
    // Each border of the encoder (one, two, three and four bytes) meets the strict decoder here:
    // an overlong or cut form would not come back.
    std::u16string bmp;
    std::size_t bytes = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        bmp.push_back(static_cast<char16_t>(c));
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    const std::string utf8 = ToUtf8(bmp);
    EXPECT_EQ(utf8.size(), bytes);
    EXPECT_TRUE(FromUtf8(utf8) == bmp);

    std::u16string pairs;
    for (char16_t high = 0xD800; high <= 0xDBFF; ++high) {
        for (char16_t low = 0xDC00; low <= 0xDFFF; ++low) {
            pairs.push_back(high);
            pairs.push_back(low);
        }
    }
    const std::string astral = ToUtf8(pairs);
    EXPECT_EQ(astral.size(), pairs.size() * 2);
    EXPECT_TRUE(FromUtf8(astral) == pairs);

    struct Case { char16_t c; const char* utf8; };
    const Case borders[] = {{0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
                            {0xFFFF, "\xEF\xBF\xBF"}};
    for (const auto& b : borders) EXPECT_EQ(ToUtf8(std::u16string(1, b.c)), b.utf8) << int(b.c);
}

}  // namespace
}  // namespace velkado
