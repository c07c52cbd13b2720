#pragma once
// The site list's selection for the text typed into the address box: each site is known by parts
// of its domain names. Only the site list follows it; the settings slot stays JD's.
#include <optional>
#include <string>

namespace velkado {

// Album kinds of the first site (QQ), the list beside the site list.
inline constexpr int kAlbumKindQzone = 0;  // "QQ空间相册"
inline constexpr int kAlbumKindGroup = 1;  // "QQ群相册"
inline constexpr int kAlbumKindWeibo = 2;  // "腾讯微博相册"

struct SiteDetection {
  int siteEntry = 0;
  int albumKind = -1;  // for site 0 the album kind to select; -1 for every other site
};

// Nothing when the text holds no "http://" (an "https://" address alone does not count).
// Otherwise the first site, in index order 0 to 15, one of whose domain parts the text holds after
// its first character; `currentIndex` when none does. JD (16) is never detected, so a JD address
// keeps the selection.
std::optional<SiteDetection> DetectSite(const std::u16string& text, int currentIndex);

}  // namespace velkado
