#pragma once
// The image of Settings in "soft.dat": 19808 bytes, little-endian, UTF-16LE texts, no
// header. Written field by field, never as a memory image, so the layout is the same everywhere.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/settings.h"

namespace velkado {

inline constexpr char16_t kSettingsFileName[] = u"soft.dat";

inline constexpr std::size_t kDownloadLimitsBytes = 8;
inline constexpr std::size_t kNamingRulesBytes = 484;
inline constexpr std::size_t kHistoryTextBytes = 2 * kHistoryTextUnits;
inline constexpr std::size_t kDownloadLimitsOffset = 0;
inline constexpr std::size_t kNamingRulesOffset = kDownloadLimitsOffset + kSiteCount * kDownloadLimitsBytes;
inline constexpr std::size_t kUrlHistoryOffset = kNamingRulesOffset + kSiteCount * kNamingRulesBytes;
inline constexpr std::size_t kFolderHistoryOffset = kUrlHistoryOffset + kHistoryCount * kHistoryTextBytes;
inline constexpr std::size_t kSettingsFileBytes = kFolderHistoryOffset + kHistoryCount * kHistoryTextBytes;
static_assert(kNamingRulesOffset == 192 && kUrlHistoryOffset == 11808 && kFolderHistoryOffset == 15808 &&
              kSettingsFileBytes == 19808);

// Exactly kSettingsFileBytes bytes.
std::string EncodeSettings(const Settings& settings);

// The record that the first kSettingsFileBytes bytes describe; what a shorter image lacks is zero,
// anything beyond is ignored.
Settings DecodeSettings(std::string_view bytes);

// Out-of-range thread counts become 5 and time-outs under 10 seconds become 30. Without a file the
// first-run defaults apply as well: fixed order for Yupoo, Taobao and JD, large pictures for Yupoo,
// names from the sequence number for 51.
void RepairSettings(Settings& settings, bool fileFound);

}  // namespace velkado
