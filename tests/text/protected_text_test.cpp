#include "text/protected_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "text/code_page.h"

namespace velkado {
namespace {

// 81 characters, 162 GBK bytes, like the program's own key.
const std::u16string kKey =
    u"天下大事必作于细天下难事必作于易千里之行始于足下合抱之木生于毫末九层之台起于累土"
    u"学而时习之不亦说乎有朋自远方来不亦乐乎人不知而不愠不亦君子乎温故而知新可以为师矣也";

// A text whose GBK bytes differ from the key's bytes at the same positions by `mask` wherever
// that still gives a GBK character; other positions get plain letters.
std::u16string TextAgainstKey(unsigned char mask, std::size_t& hits) {
    const std::string key = ToGbk(kKey);
    std::string bytes;
    hits = 0;
    for (std::size_t i = 0; i + 1 < key.size(); i += 2) {
        std::string pair{static_cast<char>(key[i] ^ mask), static_cast<char>(key[i + 1] ^ mask)};
        std::u16string ch = FromCodePage(pair, CP_GBK);
        if (ch.size() == 1 && ch[0] != u'\uFFFD' && ToGbk(ch) == pair) {
            bytes += pair;
            hits += 2;
        } else {
            bytes += "ab";
        }
    }
    return FromCodePage(bytes, CP_GBK);
}

TEST(HexComplement, EncodesComplementAndDecodesBack) {
    const std::string bytes("\x00\xFF\x12\xA5", 4);
    EXPECT_EQ(HexComplement(bytes, true), "FF00ED5A");
    EXPECT_EQ(HexComplement("FF00ED5A", false), bytes);
    EXPECT_EQ(HexComplement("", true), "");
}

TEST(HexComplement, DecodingStopsAtDamage) {
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"FEF", "\x01"},            // a lone last digit is dropped
        {"FEZZFD", "\x01"},         // nothing after the first bad pair
        {"F", ""},
        {"G0", ""},
        {std::string("FE\0FD", 5), "\x01"},
        {"\xFF\xFF", ""},
        {"fefd", "\x01\x02"},       // lower-case digits read as hex too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexComplement(c.input, false), c.expected) << testing::PrintToString(c.input);
    }
}

TEST(ProtectText, KnownOutputsWithEscapes) {
    struct Case {
        std::u16string text, key, protectedText;
    };
    const Case cases[] = {
        {u"b", u"a", u"FC"},              // 'b' ^ 'a' = 3 -> 255 - 3
        {u"a", u"a", u"9ECE"},            // x == 0: key byte, then '1'
        {u"l", u"a", u"9ECD"},            // x == 13: key byte, then '2'
        {u"k", u"a", u"9ECC"},            // x == 10: key byte, then '3'
        {u"abc", u"ab", u"9ECE9DCEFD"},   // key bytes taken in turn, back to the first
        {u"", u"ab", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtectText(c.text, c.key), c.protectedText) << testing::PrintToString(c.text);
        EXPECT_EQ(RevealText(c.protectedText, c.key), c.text) << testing::PrintToString(c.text);
    }
}

TEST(ProtectText, RoundTripsWithChineseKeyThroughEveryEscape) {
    ASSERT_EQ(ToGbk(kKey).size(), 162u);

    std::size_t zeroHits = 0;
    std::size_t crHits = 0;
    std::size_t lfHits = 0;
    const std::u16string sameAsKey = TextAgainstKey(0, zeroHits);
    const std::u16string crFromKey = TextAgainstKey(13, crHits);
    const std::u16string lfFromKey = TextAgainstKey(10, lfHits);
    // Each of the three escapes must really be exercised, many times over.
    ASSERT_EQ(zeroHits, 162u);
    ASSERT_GT(crHits, 40u);
    ASSERT_GT(lfHits, 40u);

    const std::u16string texts[] = {
        sameAsKey, crFromKey, lfFromKey,
        u"无法连接服务器，请检查网络设置。",
        u"https://item.jd.com/100012043978.html",
        sameAsKey + u"x" + crFromKey + lfFromKey,  // longer than the key, out of step with it
        u"\r\n\t~",
        u"",
    };
    for (const std::u16string& text : texts) {
        const std::u16string hidden = ProtectText(text, kKey);
        ASSERT_EQ(hidden.size() % 2, 0u);
        ASSERT_EQ(hidden.find_first_not_of(u"0123456789ABCDEF"), std::u16string::npos);
        const std::string raw = HexComplement(ToGbk(hidden), false);
        EXPECT_EQ(raw.find_first_of(std::string("\0\r\n", 3)), std::string::npos);
        EXPECT_EQ(RevealText(hidden, kKey), text) << testing::PrintToString(text);
    }
}

TEST(RevealText, DamagedInputDoesNotFail) {
    EXPECT_EQ(RevealText(u"9E", u"a"), u"");             // escape cut off after the key byte
    EXPECT_EQ(RevealText(u"FC9E", u"a"), u"b");
    EXPECT_EQ(RevealText(u"FCxyz", u"a"), u"b");
    EXPECT_EQ(RevealText(u"9EC0", u"a"), u"k");           // unknown escape digit means key ^ 10
    EXPECT_EQ(RevealText(ProtectText(u"京东", u""), u""), u"京东");  // empty key leaves bytes as they are
}

TEST(XorHex, EncodesAndDecodesWithKey) {
    EXPECT_EQ(XorHex(u"AB", u"a", true), u"2023");
    EXPECT_EQ(XorHex(u"2023", u"a", false), u"AB");
    EXPECT_EQ(XorHex(u"AAA", u"ab", true), u"202320");
    EXPECT_EQ(XorHex(u"aa", u"a", true), u"0000");

    const std::u16string text = u"f=京东&t=20140513&v=14.05.13.01";
    const std::u16string hex = XorHex(text, kKey, true);
    EXPECT_EQ(hex.size(), ToGbk(text).size() * 2);
    EXPECT_EQ(XorHex(hex, kKey, false), text);
}

TEST(XorHex, DecodingRejectsOddLengthAndStopsAtBadPair) {
    EXPECT_EQ(XorHex(u"202", u"a", false), u"");
    EXPECT_EQ(XorHex(u"20ZZ23", u"a", false), u"A");
    EXPECT_EQ(XorHex(u"20\u4eac3", u"a", false), u"A");
    EXPECT_EQ(XorHex(u"", u"a", false), u"");
}

TEST(ShiftBytes, AddsOffsetAndStepModulo256) {
    struct Case {
        std::u16string text;
        int a, b;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"abc", 1, 1, u"bdf"},
        {u"bdf", -1, -1, u"abc"},
        {u"abc", 256, -256, u"abc"},
        {u"a", INT_MIN, 0, u"a"},           // INT_MIN is 0 modulo 256
        {u"a", INT_MAX, 0, u"`"},           // INT_MAX is 255 modulo 256
        {u"abc", 0, INT_MAX, u"aaa"},       // step of -1 modulo 256
        {u"abc", INT_MAX, INT_MIN, u"`ab"},
        {u"京", 0, 0, u"京"},
        {u"", 5, 5, u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftBytes(c.text, c.a, c.b), c.expected) << c.a << " " << c.b;
    }
    // Bytes landing on zero end the text, as any GBK text does.
    EXPECT_EQ(ShiftBytes(u"ab", 0, 0x9E), u"a");
}

}  // namespace
}  // namespace velkado
