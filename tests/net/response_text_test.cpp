// Reply decoding: inflation, code-page choice, markers on compressed replies, entities.
#include <gtest/gtest.h>
#include <zlib.h>

#include "net/gzip.h"
#include "net/response_text.h"
#include "support/gzip_bytes.h"

namespace velkado {
namespace {

using test::GzipBytes;

// "中文" in GBK and in UTF-8.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

HttpResponse Reply(std::string body, std::u16string headers = u"HTTP/1.1 200 OK\r\n\r\n", bool gzipped = false) {
  HttpResponse r;
  r.body = std::move(body);
  r.rawHeaders = std::move(headers);
  r.gzipped = gzipped;
  return r;
}

// A stream that inflates to `total` zero bytes, made without holding them all.
std::string ZeroBomb(std::size_t total) {
  z_stream s{};
  deflateInit2(&s, 1, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  std::string out;
  std::string zeros(1 << 20, '\0');
  unsigned char buffer[1 << 16];
  for (std::size_t fed = 0; fed < total; fed += zeros.size()) {
    s.next_in = reinterpret_cast<unsigned char*>(zeros.data());
    s.avail_in = static_cast<uInt>(std::min(zeros.size(), total - fed));
    const int flush = fed + zeros.size() >= total ? Z_FINISH : Z_NO_FLUSH;
    do {
      s.next_out = buffer;
      s.avail_out = sizeof buffer;
      deflate(&s, flush);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - s.avail_out);
    } while (s.avail_out == 0);
  }
  deflateEnd(&s);
  return out;
}

// The output of one plain inflate of `stream` into `room` bytes: all that its bytes give.
std::size_t InflatedAtOnce(std::string stream, std::size_t room) {
  z_stream s{};
  inflateInit2(&s, 47);
  std::string out(room, '\0');
  s.next_in = reinterpret_cast<unsigned char*>(stream.data());
  s.avail_in = static_cast<uInt>(stream.size());
  s.next_out = reinterpret_cast<unsigned char*>(out.data());
  s.avail_out = static_cast<uInt>(room);
  inflate(&s, Z_NO_FLUSH);
  const std::size_t made = s.total_out;
  inflateEnd(&s);
  return made;
}

TEST(InflateGzip, WholeTruncatedAndCorruptStreams) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::string gz = GzipBytes(text);

  bool ok = false;
  EXPECT_EQ(InflateGzip(gz.data(), gz.size(), &ok), text);
  EXPECT_TRUE(ok);

  // Cut in the middle: the decoded part comes back, and it is a true prefix.
  const std::string part = InflateGzip(gz.data(), gz.size() / 2, &ok);
  EXPECT_FALSE(ok);
  EXPECT_GT(part.size(), 0u);
  EXPECT_LT(part.size(), text.size());
  EXPECT_EQ(text.compare(0, part.size(), part), 0);

  const std::string junk = "not a gzip stream at all";
  EXPECT_EQ(InflateGzip(junk.data(), junk.size(), &ok), "");
  EXPECT_FALSE(ok);
}

TEST(InflateGzip, BombStopsAtTheCap) {
  const std::string bomb = ZeroBomb(std::size_t{300} << 20);  // 300 MiB of zeros in about a megabyte
  ASSERT_LT(bomb.size(), std::size_t{4} << 20);
  bool ok = true;
  const std::string small = InflateGzip(bomb.data(), bomb.size(), &ok, 1 << 20);
  EXPECT_EQ(small.size(), std::size_t{1} << 20);
  EXPECT_FALSE(ok);
  // The default cap holds too: the reply text is never more than 256 MiB.
  const std::string big = InflateGzip(bomb.data(), bomb.size(), &ok);
  EXPECT_EQ(big.size(), INFLATE_OUTPUT_CAP);
  EXPECT_FALSE(ok);
}

TEST(GzipInflater, InputInPiecesOfAnySizeGivesTheWholeText) {
  // Zeros unpack thousands of times over: one input byte can make more than one output chunk,
  // and all of it must come out before more input is asked for.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  for (const std::string& stream : {ZeroBomb(std::size_t{2} << 20), GzipBytes(text)}) {
    const std::string whole = InflateGzip(stream.data(), stream.size());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
      GzipInflater inflater;
      std::string out;
      for (std::size_t at = 0; at < stream.size(); at += piece) {
        inflater.Feed(stream.data() + at, std::min(piece, stream.size() - at), [&](const char* p, std::size_t n) {
          out.append(p, n);
          return true;
        });
      }
      EXPECT_TRUE(inflater.Ended()) << piece;
      EXPECT_EQ(inflater.Produced(), whole.size()) << piece;
      EXPECT_TRUE(out == whole) << piece;
    }
  }
}

TEST(GzipInflater, ACutStreamGivesAllItsBytesHold) {
  // Mostly zeros: a 64-byte piece makes several buffers of output, and what zlib still holds when
  // a piece ends must come out even when no more input follows.
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::string(20000, '\0') + "line " + std::to_string(i) + "\n";
  const std::string gz = GzipBytes(text);
  for (std::size_t cut = 1; cut < gz.size(); ++cut) {
    GzipInflater inflater;
    for (std::size_t at = 0; at < cut; at += 64)
      inflater.Feed(gz.data() + at, std::min<std::size_t>(64, cut - at), [](const char*, std::size_t) { return true; });
    ASSERT_EQ(inflater.Produced(), InflatedAtOnce(gz.substr(0, cut), text.size())) << "cut at " << cut;
  }
}

TEST(GzipInflater, StoppedStreamTakesNoMoreInput) {
  const std::string bomb = ZeroBomb(std::size_t{1} << 20);
  GzipInflater inflater;
  int calls = 0;
  EXPECT_FALSE(inflater.Feed(bomb.data(), bomb.size() / 2, [&](const char*, std::size_t) { return ++calls < 3; }));
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(inflater.Feed(bomb.data() + bomb.size() / 2, bomb.size() - bomb.size() / 2,
                             [&](const char*, std::size_t) { return ++calls, true; }));
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(inflater.Ended());
}

TEST(IsUtf8Text, Cases) {
  struct Case { std::string bytes; bool utf8; };
  const Case cases[] = {
      {"", false},
      {"plain ascii", false},           // no byte of 0x80 or above
      {kUtf8, true},
      {"abc" + kUtf8 + "def", true},
      {kGbk, false},                    // D6 D0: the lead expects one continuation, D0 is not one
      {"\xE4\xB8", false},              // a sequence cut at the end
      {"\x80", false},                  // a continuation byte without a lead
      {"\xC0\xB6\xC9\xAB", false},      // GBK 蓝色: C0 leads no real UTF-8 sequence
      {"\xC1\xBF", false},
      {"\xC2\xA9 2026", true},         // the lowest real two-byte lead
      {"\xF8\x80\x80\x80\x80", true},   // the old five-byte form counts
      {"\xFC\x80\x80\x80\x80\x80", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUtf8Text(c.bytes.data(), c.bytes.size()), c.utf8) << c.bytes;
}

TEST(GetResponseText, CodePageChoice) {
  struct Case { const char* what; std::string body; std::u16string headers; unsigned flags; std::u16string text; };
  const std::u16string plain = u"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
  const std::u16string gbkHeader = u"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\n\r\n";
  const std::u16string gbkLower = u"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=gbk\r\n\r\n";
  const Case cases[] = {
      {"local code page by default", kGbk, plain, 0, u"中文"},
      {"UTF-8 flag", kUtf8, plain, TEXT_UTF8, u"中文"},
      {"charset=GBK wins over the UTF-8 flag", kGbk, gbkHeader, TEXT_UTF8, u"中文"},
      {"lower-case charset does not match", kUtf8, gbkLower, TEXT_UTF8, u"中文"},
      {"auto: UTF-8 text", kUtf8, plain, TEXT_AUTO, u"中文"},
      {"auto: GBK text", kGbk, plain, TEXT_AUTO, u"中文"},
      {"auto: ASCII", "abc", plain, TEXT_AUTO, u"abc"},
      {"first of 2/4/8/16 counts", kUtf8, plain, TEXT_UTF8 | TEXT_BIG5, u"中文"},
      {"Big5", "\xA4\xA4\xA4\xE5", plain, TEXT_BIG5, u"中文"},
      {"EUC-KR", "\xC7\xD1\xB1\xB9", plain, TEXT_EUCKR, u"한국"},
      {"zero byte ends the local text", "ab" + std::string(1, '\0') + "cd", plain, 0, u"ab"},
      {"zero byte ends the UTF-8 text", "ab" + std::string(1, '\0') + "cd", plain, TEXT_UTF8, u"ab"},
      {"empty body", "", plain, TEXT_GUNZIP | TEXT_AUTO, u""},
      {"entities after decoding", "&amp;lt; &amp;quot; a&nbsp;b", plain, 0, u"< &quot; a b"},
  };
  for (const auto& c : cases) EXPECT_EQ(GetResponseText(Reply(c.body, c.headers), c.flags), c.text) << c.what;
}

TEST(GetResponseText, CompressedReplies) {
  const std::string page = "head AB old AB<h1>" + kGbk + "</h1>END tail";
  const std::u16string gzHeaders = u"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n";

  HttpResponse r = Reply(GzipBytes(page), gzHeaders, true);
  r.startMarker = "AB";
  r.endMarker = "END";
  // Inflated, then cut between the last AB and the next END.
  EXPECT_EQ(GetResponseText(r, TEXT_GUNZIP), u"<h1>中文</h1>");

  // Without TEXT_GUNZIP the compressed bytes are decoded as if they were text.
  HttpResponse raw = Reply(GzipBytes("hello"), gzHeaders, true);
  EXPECT_NE(GetResponseText(raw, 0), u"hello");

  // A truncated stream gives the text of its decoded part.
  std::string text(20000, 'x');
  const std::string gz = GzipBytes(text + "tail");
  HttpResponse cut = Reply(gz.substr(0, gz.size() - 10), gzHeaders, true);
  const std::u16string got = GetResponseText(cut, TEXT_GUNZIP);
  EXPECT_GT(got.size(), 1000u);
  EXPECT_EQ(got.find(u"tail"), std::u16string::npos);

  // Deflate with no "gzip" in the headers is not inflated.
  HttpResponse deflated = Reply(GzipBytes("hello"), u"HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\n\r\n", false);
  EXPECT_NE(GetResponseText(deflated, TEXT_GUNZIP), u"hello");
}

}  // namespace
}  // namespace velkado
