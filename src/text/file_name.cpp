#include "text/file_name.h"

#include <algorithm>
#include <ctime>

#include "text/text_helpers.h"

namespace velkado {
namespace {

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

    text = TrimBlanks(text);

    // "." and ".." name the folder itself or its parent; keep the look with ideographic full stops.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'.'; })) {
        std::replace(text.begin(), text.end(), u'.', u'\u3002');
    }

    std::erase_if(text, IsForbidden);
    std::replace(text.begin(), text.end(), u'\t', u'_');

    // Dots and blanks go from both ends together: trimming one alone can bare the other, and
    // ". .. /" would end as "..", the parent folder.
    const auto dotOrBlank = [](char16_t c) { return c == u'.' || IsBlank(c); };
    const auto last = std::find_if_not(text.rbegin(), text.rend(), dotOrBlank).base();
    text.erase(last, text.end());
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), dotOrBlank));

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
