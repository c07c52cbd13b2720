#pragma once
// The image of Settings in "soft.dat": 19872 bytes, little-endian, UTF-16LE texts, no
// header. Written field by field, never as a memory image, so the layout is the same everywhere.
// The first 19808 bytes are laid out as they always were; the room after them holds what later
// builds added, behind a mark that says how much of it a file holds (a file of an earlier build,
// shorter or zero there, gets their defaults).
#include <cstddef>
#include <cstdint>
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
inline constexpr std::size_t kAddedRoomOffset = kFolderHistoryOffset + kHistoryCount * kHistoryTextBytes;
inline constexpr std::size_t kAddedRoomBytes = 64;
inline constexpr std::size_t kSettingsFileBytes = kAddedRoomOffset + kAddedRoomBytes;
static_assert(kNamingRulesOffset == 192 && kUrlHistoryOffset == 11808 && kFolderHistoryOffset == 15808 &&
              kAddedRoomOffset == 19808 && kSettingsFileBytes == 19872);
// The added room: a u16 mark (how many of its fields the file holds), then its fields in the
// order they were added, u16 each, numbered from 1: 1 the page gap (seconds), 2 the wait after a
// wall (seconds), 3 the most pages of a list read, 4 the buyers' pictures (0 off, 1 on), 5 one folder
// per product (0 off, 1 on), 6 to 9 the main window's x, y (signed), width and height (0: not
// recorded), 10 the reading through the browser (0 auto, 1 always, 2 never; any other value reads
// as auto).
inline constexpr std::uint16_t kAddedFieldsWritten = 10;
// Where added field `field` (from 1) sits in the file.
constexpr std::size_t AddedFieldAt(std::uint16_t field) { return kAddedRoomOffset + 2 * field; }
static_assert(AddedFieldAt(kAddedFieldsWritten) + 2 <= kSettingsFileBytes);

// Exactly kSettingsFileBytes bytes.
std::string EncodeSettings(const Settings& settings);

// The record that the first kSettingsFileBytes bytes describe; what a shorter image lacks is zero,
// anything beyond is ignored.
Settings DecodeSettings(std::string_view bytes);

// Out-of-range thread counts become 5 and time-outs under 10 seconds become 30; a page gap beyond
// 60 seconds becomes 60, a wall wait of 0 the default and one beyond an hour an hour; most pages
// of 0 become the default, beyond 50 become 50. Without a file the
// first-run defaults apply as well: fixed order for Yupoo, Taobao and JD, large pictures for Yupoo,
// names from the sequence number for 51.
void RepairSettings(Settings& settings, bool fileFound);

}  // namespace velkado
