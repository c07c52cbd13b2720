#include "text/file_name.h"

#include <algorithm>
#include <ctime>

#include "text/string_ctrl.h"

namespace velkado {
namespace {

// The blanks a name is trimmed of: the C white-space set, plus the ideographic space that
// Chinese titles often carry at their ends (the original platform's wide trim removed it too).
bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u3000';
}

void Trim(std::u16string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsWhiteSpace(text[end - 1])) --end;
    std::size_t begin = 0;
    while (begin < end && IsWhiteSpace(text[begin])) ++begin;
    text = text.substr(begin, end - begin);
}

bool IsForbidden(char16_t c) {
    switch (c) {
        case u'\r': case u'\n': case u'\\': case u'/': case u':': case u'*':
        case u'?': case u'"': case u'<': case u'>': case u'|': case u'\a':
            return true;
        default:
            // Other control characters (a TAB becomes "_" later): no name on disk needs one.
            return (c < 0x20 && c != u'\t') || c == 0x7F;
    }
}

}  // namespace

void CleanFileName(std::u16string& text, bool withFallback) {
    DecodeHtmlEntities(text);

    // Runs of blanks shrink to one blank.
    std::u16string collapsed;
    collapsed.reserve(text.size());
    for (char16_t c : text) {
        if (c == u' ' && !collapsed.empty() && collapsed.back() == u' ') continue;
        collapsed.push_back(c);
    }
    text = std::move(collapsed);

    Trim(text);

    // "." and ".." name the folder itself or its parent; keep the look with ideographic full stops.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'.'; })) {
        std::replace(text.begin(), text.end(), u'.', u'\u3002');
    }

    std::erase_if(text, IsForbidden);
    std::replace(text.begin(), text.end(), u'\t', u'_');

    std::size_t end = text.find_last_not_of(u'.');
    text.resize(end == std::u16string::npos ? 0 : end + 1);
    text.erase(0, std::min(text.find_first_not_of(u'.'), text.size()));

    Trim(text);

    if (withFallback && (text.empty() || text.size() >= 1000)) text = TimeStampName();
}

std::u16string TimeStampName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
    char buffer[32];
    std::size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    return std::u16string(buffer, buffer + n);
}

}  // namespace velkado
