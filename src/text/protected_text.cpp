#include "text/protected_text.h"

#include <cstdint>

#include "text/code_page.h"

namespace velkado {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// -1 for anything but a hex digit. Lower case is read too: the meaning is unambiguous.
int HexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    return -1;
}

void AppendHex(std::string& out, unsigned value) {
    out.push_back(kHexDigits[(value >> 4) & 0xF]);
    out.push_back(kHexDigits[value & 0xF]);
}

// The key's GBK bytes taken in turn, back to the first after the last. An empty key acts as
// one zero byte, which leaves the bytes as they are instead of failing.
class KeyStream {
public:
    explicit KeyStream(const std::u16string& key) : bytes_(ToGbk(key)) {}
    unsigned char Next() {
        if (bytes_.empty()) return 0;
        auto k = static_cast<unsigned char>(bytes_[pos_]);
        pos_ = (pos_ + 1) % bytes_.size();
        return k;
    }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Reads hex pairs from `text` into bytes, stopping before the first pair that is not two hex
// digits (a lone last digit included): damaged input yields what came before the damage.
template <typename String>
std::string ReadHexPairs(const String& text) {
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        // A negative char becomes a huge code point, which is no hex digit either.
        int hi = HexValue(static_cast<char32_t>(text[i]));
        int lo = HexValue(static_cast<char32_t>(text[i + 1]));
        if (hi < 0 || lo < 0) break;
        bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    return bytes;
}

std::u16string AsciiToWide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::string HexComplement(const std::string& bytes, bool encode) {
    if (encode) {
        std::string out;
        out.reserve(bytes.size() * 2);
        for (char c : bytes) AppendHex(out, 255u - static_cast<unsigned char>(c));
        return out;
    }
    std::string out = ReadHexPairs(bytes);
    for (char& c : out) c = static_cast<char>(255u - static_cast<unsigned char>(c));
    return out;
}

std::u16string ProtectText(const std::u16string& text, const std::u16string& key) {
    std::string bytes = ToGbk(text);
    KeyStream keys(key);
    std::string mixed;
    mixed.reserve(bytes.size() * 2);
    for (char c : bytes) {
        unsigned char k = keys.Next();
        auto x = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ k);
        // Zero, CR and LF never reach the output: they are written as the key byte plus a digit.
        if (x == 0 || x == 13 || x == 10) {
            mixed.push_back(static_cast<char>(k));
            mixed.push_back(x == 0 ? '1' : x == 13 ? '2' : '3');
        } else {
            mixed.push_back(static_cast<char>(x));
        }
    }
    return AsciiToWide(HexComplement(mixed, true));
}

std::u16string RevealText(const std::u16string& protectedText, const std::u16string& key) {
    std::string data = HexComplement(ToGbk(protectedText), false);
    KeyStream keys(key);
    std::string out;
    out.reserve(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        unsigned char k = keys.Next();
        auto d = static_cast<unsigned char>(data[i]);
        if (d != k) {
            out.push_back(static_cast<char>(d ^ k));
            continue;
        }
        // A key byte with nothing after it is a cut-off escape; drop it.
        if (i + 1 >= data.size()) break;
        char digit = data[++i];
        unsigned char b = digit == '1' ? k : digit == '2' ? static_cast<unsigned char>(k ^ 13) : static_cast<unsigned char>(k ^ 10);
        out.push_back(static_cast<char>(b));
    }
    return FromCodePage(out, CP_GBK);
}

std::u16string XorHex(const std::u16string& text, const std::u16string& key, bool encode) {
    KeyStream keys(key);
    if (encode) {
        std::string out;
        for (char c : ToGbk(text)) AppendHex(out, static_cast<unsigned char>(c) ^ keys.Next());
        return AsciiToWide(out);
    }
    if (text.size() % 2 != 0) return {};
    std::string bytes = ReadHexPairs(text);
    for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) ^ keys.Next());
    return FromCodePage(bytes, CP_GBK);
}

std::u16string ShiftBytes(const std::u16string& text, int a, int b) {
    // Unsigned arithmetic wraps modulo 2^32, a multiple of 256, so the low byte is exact for
    // any a and b, negative ones included.
    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    std::string bytes = ToGbk(text);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::uint32_t v = static_cast<unsigned char>(bytes[i]) + ua + static_cast<std::uint32_t>(i) * ub;
        bytes[i] = static_cast<char>(v & 0xFFu);
    }
    return FromCodePage(bytes, CP_GBK);
}

}  // namespace velkado
