/*
 * Converts Settings to and from a fixed-size byte image, and brings loaded values into range.
 * EncodeSettings and DecodeSettings walk the same offsets in the same order, so a change to one
 * needs the same change in the other. Decoding checks almost nothing: RepairSettings has to run on
 * its result before thread counts, time-outs, pace or page limits can be relied on. No function
 * here reads or writes a file.
 */
#include "core/settings_file.h"

#include <cstdint>

namespace velkado {
namespace {

// Six texts of 40 units at 2 bytes each take 480 bytes; the flags (2 bytes), name base (1) and
// folder mode (1) follow and make up the 484 of one slot.
constexpr std::size_t kNamingRulesFlagsOffset = kNamingTextUnits * 2 * 6;
static_assert(kNamingRulesFlagsOffset + 4 == kNamingRulesBytes);

// Indexes into the per-site arrays, used below only for first-run defaults. They follow the slot
// order of the file, so they cannot be renumbered freely.
constexpr int kYupooSlot = 7;
constexpr int kFiftyOneSlot = 8;
constexpr int kTaobaoSlot = 11;

void PutU16(std::string& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

// The casts to unsigned char matter where char is signed: a byte of 0x80 or more would otherwise
// be sign-extended and spoil the other half. Bytes 0x2C 0x01 give 0x2C + 0x100 = 300.
std::uint16_t GetU16(std::string_view in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                    (static_cast<unsigned char>(in[at + 1]) << 8));
}

// Writes the full width, including units after the first NUL, so whatever a load brought in there
// goes back out unchanged.
template <std::size_t N>
void PutText(std::string& out, std::size_t at, const std::array<char16_t, N>& text) {
  for (std::size_t i = 0; i < N; ++i) PutU16(out, at + 2 * i, static_cast<std::uint16_t>(text[i]));
}

template <std::size_t N>
void GetText(std::string_view in, std::size_t at, std::array<char16_t, N>& text) {
  for (std::size_t i = 0; i < N; ++i) text[i] = static_cast<char16_t>(GetU16(in, at + 2 * i));
}

std::size_t DownloadLimitsAt(int slot) { return kDownloadLimitsOffset + static_cast<std::size_t>(slot) * kDownloadLimitsBytes; }
// Slot 1, for example, starts at 192 + 484 = 676.
std::size_t NamingRulesAt(int slot) { return kNamingRulesOffset + static_cast<std::size_t>(slot) * kNamingRulesBytes; }

}  // namespace

std::string EncodeSettings(const Settings& settings) {
  // Starting from zeros settles the bytes nothing below writes: the mark and ten fields use 22 of
  // the added room's 64 bytes, and the other 42 stay zero.
  std::string out(kSettingsFileBytes, '\0');
  for (int slot = 0; slot < kSiteCount; ++slot) {
    const DownloadLimits& down = settings.downloadLimits[static_cast<std::size_t>(slot)];
    const std::size_t d = DownloadLimitsAt(slot);
    PutU16(out, d, down.minSizeKB);
    PutU16(out, d + 2, down.maxSizeKB);
    PutU16(out, d + 4, down.threadCount);
    PutU16(out, d + 6, down.timeoutSec);

    const NamingRules& save = settings.namingRules[static_cast<std::size_t>(slot)];
    const std::size_t s = NamingRulesAt(slot);
    // This order is the file's order; the list in DecodeSettings must match it, or texts would
    // change places on a load.
    const NamingText* texts[] = {&save.namePrefix,  &save.nameSuffix,   &save.replaceFrom,
                                  &save.replaceTo,   &save.folderPrefix, &save.folderSuffix};
    for (std::size_t t = 0; t < 6; ++t) PutText(out, s + t * 2 * kNamingTextUnits, *texts[t]);
    PutU16(out, s + kNamingRulesFlagsOffset, save.saveFlags);
    out[s + kNamingRulesFlagsOffset + 2] = static_cast<char>(save.nameBase);
    out[s + kNamingRulesFlagsOffset + 3] = static_cast<char>(save.folderMode);
  }
  for (std::size_t i = 0; i < kHistoryCount; ++i) {
    PutText(out, kUrlHistoryOffset + i * kHistoryTextBytes, settings.urlHistory[i]);
    PutText(out, kFolderHistoryOffset + i * kHistoryTextBytes, settings.folderHistory[i]);
  }
  PutU16(out, kAddedRoomOffset, kAddedFieldsWritten);
  PutU16(out, AddedFieldAt(1), settings.pace.pageGapSec);
  PutU16(out, AddedFieldAt(2), settings.pace.wallWaitSec);
  PutU16(out, AddedFieldAt(3), settings.maxPages);
  PutU16(out, AddedFieldAt(4), settings.buyerPictures ? 1 : 0);
  PutU16(out, AddedFieldAt(5), settings.productFolders ? 1 : 0);
  const WindowPlace& place = settings.windowPlace;
  // A negative position goes out as its two's complement, so -8 is stored as 0xFFF8 and the cast
  // back to int16_t in DecodeSettings restores it.
  PutU16(out, AddedFieldAt(6), static_cast<std::uint16_t>(place.x));
  PutU16(out, AddedFieldAt(7), static_cast<std::uint16_t>(place.y));
  PutU16(out, AddedFieldAt(8), place.width);
  PutU16(out, AddedFieldAt(9), place.height);
  PutU16(out, AddedFieldAt(10), static_cast<std::uint16_t>(settings.browserReading));
  return out;
}

Settings DecodeSettings(std::string_view bytes) {
  std::string image(bytes.substr(0, kSettingsFileBytes));
  // Padding to full size keeps every fixed offset below in bounds, even for empty input. A short
  // image then reads zero for its mark, which leaves the added fields at their defaults.
  image.resize(kSettingsFileBytes, '\0');
  const std::string_view in(image);

  Settings settings;
  for (int slot = 0; slot < kSiteCount; ++slot) {
    DownloadLimits& down = settings.downloadLimits[static_cast<std::size_t>(slot)];
    const std::size_t d = DownloadLimitsAt(slot);
    down.minSizeKB = GetU16(in, d);
    down.maxSizeKB = GetU16(in, d + 2);
    down.threadCount = GetU16(in, d + 4);
    down.timeoutSec = GetU16(in, d + 6);

    NamingRules& save = settings.namingRules[static_cast<std::size_t>(slot)];
    const std::size_t s = NamingRulesAt(slot);
    NamingText* texts[] = {&save.namePrefix,  &save.nameSuffix,   &save.replaceFrom,
                            &save.replaceTo,   &save.folderPrefix, &save.folderSuffix};
    for (std::size_t t = 0; t < 6; ++t) GetText(in, s + t * 2 * kNamingTextUnits, *texts[t]);
    save.saveFlags = GetU16(in, s + kNamingRulesFlagsOffset);
    save.nameBase = static_cast<std::uint8_t>(in[s + kNamingRulesFlagsOffset + 2]);
    save.folderMode = static_cast<std::uint8_t>(in[s + kNamingRulesFlagsOffset + 3]);
  }
  for (std::size_t i = 0; i < kHistoryCount; ++i) {
    GetText(in, kUrlHistoryOffset + i * kHistoryTextBytes, settings.urlHistory[i]);
    GetText(in, kFolderHistoryOffset + i * kHistoryTextBytes, settings.folderHistory[i]);
  }
  // Fields the file does not hold keep their defaults.
  const std::uint16_t held = GetU16(in, kAddedRoomOffset);
  // The mark counts fields from the first without gaps: with a mark of 3, the gap, wait and page
  // limit are read and the rest keep their defaults. A mark above 10 still reads the ten known
  // here.
  if (held >= 1) settings.pace.pageGapSec = GetU16(in, AddedFieldAt(1));
  if (held >= 2) settings.pace.wallWaitSec = GetU16(in, AddedFieldAt(2));
  if (held >= 3) settings.maxPages = GetU16(in, AddedFieldAt(3));
  if (held >= 4) settings.buyerPictures = GetU16(in, AddedFieldAt(4)) != 0;
  if (held >= 5) settings.productFolders = GetU16(in, AddedFieldAt(5)) != 0;
  // Position and size belong together, so they are taken only when all four fields are held.
  if (held >= 9) {
    WindowPlace& place = settings.windowPlace;
    place.x = static_cast<std::int16_t>(GetU16(in, AddedFieldAt(6)));
    place.y = static_cast<std::int16_t>(GetU16(in, AddedFieldAt(7)));
    place.width = GetU16(in, AddedFieldAt(8));
    place.height = GetU16(in, AddedFieldAt(9));
  }
  if (held >= 10) {
    const std::uint16_t reading = GetU16(in, AddedFieldAt(10));
    // The check comes before the cast, so that the enum never holds a value without a name; a
    // larger number leaves Auto.
    if (reading <= static_cast<std::uint16_t>(BrowserReading::Never)) settings.browserReading = static_cast<BrowserReading>(reading);
  }
  return settings;
}

void RepairSettings(Settings& settings, bool fileFound) {
  for (DownloadLimits& down : settings.downloadLimits) {
    // An empty image decodes to zeros, so it too ends up with 5 threads and a 30 second time-out.
    if (down.threadCount == 0 || down.threadCount > 15) down.threadCount = 5;
    if (down.timeoutSec < 10) down.timeoutSec = 30;
  }
  if (settings.pace.pageGapSec > kLongestPageGapSec) settings.pace.pageGapSec = kLongestPageGapSec;
  // Zero is mended for the wait and the page limit but not for the page gap, where 0 is a valid
  // choice that paces nothing.
  if (settings.pace.wallWaitSec == 0) settings.pace.wallWaitSec = kDefaultWallWaitSec;
  if (settings.pace.wallWaitSec > kLongestWallWaitSec) settings.pace.wallWaitSec = kLongestWallWaitSec;
  if (settings.maxPages == 0) settings.maxPages = kDefaultMaxPages;
  if (settings.maxPages > kMostMaxPages) settings.maxPages = kMostMaxPages;
  // A file that was found keeps the user's own choices; the defaults below would switch options
  // back on at each load.
  if (fileFound) return;
  settings.namingRules[kYupooSlot].saveFlags |= FLAG_FIX_ORDER | FLAG_YUPOO_LARGE;
  settings.namingRules[kFiftyOneSlot].nameBase = 1;
  settings.namingRules[kTaobaoSlot].saveFlags |= FLAG_FIX_ORDER;
  settings.namingRules[SITE_JD].saveFlags |= FLAG_FIX_ORDER;
}

}  // namespace velkado
