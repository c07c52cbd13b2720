/*
 * Converts text between UTF-16 strings and bytes in the supported code pages. Decode and Encode
 * run iconv in a loop through a fixed buffer and the public functions wrap them, except ToUtf8,
 * which does its own bit work. Characters that cannot be converted are replaced rather than
 * refused: by U+FFFD in Decode and ToUtf8, by '?' in Encode. An unsupported code page or a
 * converter that does not open gives an empty result, which a caller cannot tell from empty text.
 */
#include "text/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace velkado {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';
// Our wide side is little-endian UTF-16 without a byte order mark, on every build we target.
constexpr const char* kWide = "UTF-16LE";

const char* IconvName(unsigned codePage) {
    switch (codePage) {
        case CP_GBK: return "CP936";
        case CP_BIG5: return "CP950";
        // glibc's EUC-KR turns the Windows extension pairs (lead 0x81-0xC6) into C1 controls.
        case CP_EUCKR: return "CP949";
        case CP_UTF8: return "UTF-8";
        default: return nullptr;
    }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// One converter per call keeps the functions free of shared state.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null, and such a handle must not be
    // closed.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

void AppendUtf16Le(std::u16string& out, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i + 1 < count; i += 2) {
        auto lo = static_cast<unsigned char>(bytes[i]);
        auto hi = static_cast<unsigned char>(bytes[i + 1]);
        // Low byte first, to match kWide: the bytes 2D 4E become U+4E2D.
        out.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
}

// Decodes all of `length` bytes. A byte that starts no valid sequence, or an incomplete
// sequence at the end, becomes U+FFFD and decoding resumes at the byte after it.
bool Decode(const char* bytes, std::size_t length, unsigned codePage, std::u16string& out) {
    const char* name = IconvName(codePage);
    if (name == nullptr) return false;
    Converter conv(kWide, name);
    if (!conv.ok()) return false;

    char buffer[8192];
    // iconv's prototype takes a non-const input pointer but never writes through it.
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = length;
    out.reserve(length);
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the append below may allocate and change errno.
        int err = errno;
        // Comes before the error checks: even when iconv stops early, what it converted up to that
        // point is in the buffer.
        AppendUtf16Le(out, buffer, sizeof buffer - outLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        // The buffer was full. iconv has moved `in` and `inLeft` past what it consumed, so the
        // next round goes on from there.
        if (err == E2BIG) continue;
        // Any other error gives up; both callers then return an empty string and drop what `out`
        // already holds.
        if (err != EILSEQ && err != EINVAL) return false;
        out.push_back(kReplacement);
        // One byte only, so a valid character right after a bad byte survives: 41 FF 42 as UTF-8
        // gives A, U+FFFD, B. A sequence cut short at the end, such as E4 B8, gives two U+FFFD.
        ++in;
        --inLeft;
        // Null pointers put the converter back in its initial state before it resumes.
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

std::string Encode(const std::u16string& text, unsigned codePage) {
    const char* name = IconvName(codePage);
    if (name == nullptr) return {};
    Converter conv(name, kWide);
    if (!conv.ok()) return {};

    std::string wide;
    wide.reserve(text.size() * 2);
    for (char16_t c : text) {
        // Low byte first whatever the machine's own order, since the converter is opened for
        // kWide.
        wide.push_back(static_cast<char>(c & 0xFF));
        wide.push_back(static_cast<char>(c >> 8));
    }

    std::string out;
    out.reserve(text.size() * 2);
    char buffer[8192];
    char* in = wide.data();
    std::size_t inLeft = wide.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(conv.get(), &in, &inLeft, &outPtr, &outLeft);
        int err = errno;
        out.append(buffer, sizeof buffer - outLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        if (err == E2BIG) continue;
        if (err != EILSEQ && err != EINVAL) return {};
        // One '?' per character the code page lacks; a valid surrogate pair is one character,
        // a lone surrogate another.
        std::size_t unit = static_cast<std::size_t>(in - wide.data()) / 2;
        std::size_t skip = 1;
        // `in` stands at the start of the refused character, two bytes to a unit, so `unit`
        // indexes it in `text`. "A😀B" to GBK skips both halves of the pair and gives "A?B".
        if (IsHighSurrogate(text[unit]) && unit + 1 < text.size() && IsLowSurrogate(text[unit + 1])) skip = 2;
        out.push_back('?');
        in += skip * 2;
        inLeft -= skip * 2;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // With no input but an output buffer, iconv writes out what it still holds back or needs to
    // end in its initial state.
    iconv(conv.get(), nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    return out;
}

}  // namespace

std::string ToGbk(const std::u16string& text) {
    std::string bytes = Encode(text, CP_GBK);
    // The result ends at the first NUL, which ToCodePage does not do.
    std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

std::string ToCodePage(const std::u16string& text, unsigned codePage) { return Encode(text, codePage); }

std::u16string FromCodePage(const char* bytes, std::size_t length, unsigned codePage) {
    std::u16string text;
    if (bytes == nullptr || length == 0 || !Decode(bytes, length, codePage, text)) return {};
    // Cuts at the first NUL, so a fixed-size, zero-padded field can be passed with its full
    // length.
    std::size_t zero = text.find(u'\0');
    if (zero != std::u16string::npos) text.resize(zero);
    return text;
}

std::u16string FromCodePage(const std::string& bytes, unsigned codePage) {
    return FromCodePage(bytes.data(), bytes.size(), codePage);
}

std::string ToUtf8(const std::u16string& text) {
    std::string out;
    // Enough for any input: a single unit takes at most three bytes, and a pair takes four for its
    // two units.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra ++i keeps the low half from being read again as a lone one.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // The lead byte takes the top four bits and each following byte six: U+4E2D becomes E4
            // B8 AD.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string FromUtf8(const std::string& bytes) {
    std::u16string text;
    // Unlike FromCodePage, NULs inside the text are kept.
    if (!Decode(bytes.data(), bytes.size(), CP_UTF8, text)) return {};
    return text;
}

}  // namespace velkado
