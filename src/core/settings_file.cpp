#include "core/settings_file.h"

#include <cstdint>

namespace velkado {
namespace {

constexpr std::size_t kSaveSetFlagsOffset = kSaveSetTextUnits * 2 * 6;
static_assert(kSaveSetFlagsOffset + 4 == kSaveSetBytes);

constexpr int kYupooSlot = 7;
constexpr int kFiftyOneSlot = 8;
constexpr int kTaobaoSlot = 11;

void PutU16(std::string& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

std::uint16_t GetU16(std::string_view in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                    (static_cast<unsigned char>(in[at + 1]) << 8));
}

template <std::size_t N>
void PutText(std::string& out, std::size_t at, const std::array<char16_t, N>& text) {
  for (std::size_t i = 0; i < N; ++i) PutU16(out, at + 2 * i, static_cast<std::uint16_t>(text[i]));
}

template <std::size_t N>
void GetText(std::string_view in, std::size_t at, std::array<char16_t, N>& text) {
  for (std::size_t i = 0; i < N; ++i) text[i] = static_cast<char16_t>(GetU16(in, at + 2 * i));
}

std::size_t DownParamAt(int slot) { return kDownParamsOffset + static_cast<std::size_t>(slot) * kDownParamBytes; }
std::size_t SaveSetAt(int slot) { return kSaveSetsOffset + static_cast<std::size_t>(slot) * kSaveSetBytes; }

}  // namespace

std::string EncodeSettings(const ST_SOFTSETTING& settings) {
  std::string out(kSettingsFileBytes, '\0');
  for (int slot = 0; slot < kSiteCount; ++slot) {
    const ST_DOWNPARAM& down = settings.downParams[static_cast<std::size_t>(slot)];
    const std::size_t d = DownParamAt(slot);
    PutU16(out, d, down.minSizeKB);
    PutU16(out, d + 2, down.maxSizeKB);
    PutU16(out, d + 4, down.threadCount);
    PutU16(out, d + 6, down.timeoutSec);

    const ST_SAVESET& save = settings.saveSets[static_cast<std::size_t>(slot)];
    const std::size_t s = SaveSetAt(slot);
    const SaveSetText* texts[] = {&save.namePrefix,  &save.nameSuffix,   &save.replaceFrom,
                                  &save.replaceTo,   &save.folderPrefix, &save.folderSuffix};
    for (std::size_t t = 0; t < 6; ++t) PutText(out, s + t * 2 * kSaveSetTextUnits, *texts[t]);
    PutU16(out, s + kSaveSetFlagsOffset, save.saveFlags);
    out[s + kSaveSetFlagsOffset + 2] = static_cast<char>(save.nameBase);
    out[s + kSaveSetFlagsOffset + 3] = static_cast<char>(save.folderMode);
  }
  for (std::size_t i = 0; i < kHistoryCount; ++i) {
    PutText(out, kUrlHistoryOffset + i * kHistoryTextBytes, settings.urlHistory[i]);
    PutText(out, kFolderHistoryOffset + i * kHistoryTextBytes, settings.folderHistory[i]);
  }
  return out;
}

ST_SOFTSETTING DecodeSettings(std::string_view bytes) {
  std::string image(bytes.substr(0, kSettingsFileBytes));
  image.resize(kSettingsFileBytes, '\0');
  const std::string_view in(image);

  ST_SOFTSETTING settings;
  for (int slot = 0; slot < kSiteCount; ++slot) {
    ST_DOWNPARAM& down = settings.downParams[static_cast<std::size_t>(slot)];
    const std::size_t d = DownParamAt(slot);
    down.minSizeKB = GetU16(in, d);
    down.maxSizeKB = GetU16(in, d + 2);
    down.threadCount = GetU16(in, d + 4);
    down.timeoutSec = GetU16(in, d + 6);

    ST_SAVESET& save = settings.saveSets[static_cast<std::size_t>(slot)];
    const std::size_t s = SaveSetAt(slot);
    SaveSetText* texts[] = {&save.namePrefix,  &save.nameSuffix,   &save.replaceFrom,
                            &save.replaceTo,   &save.folderPrefix, &save.folderSuffix};
    for (std::size_t t = 0; t < 6; ++t) GetText(in, s + t * 2 * kSaveSetTextUnits, *texts[t]);
    save.saveFlags = GetU16(in, s + kSaveSetFlagsOffset);
    save.nameBase = static_cast<std::uint8_t>(in[s + kSaveSetFlagsOffset + 2]);
    save.folderMode = static_cast<std::uint8_t>(in[s + kSaveSetFlagsOffset + 3]);
  }
  for (std::size_t i = 0; i < kHistoryCount; ++i) {
    GetText(in, kUrlHistoryOffset + i * kHistoryTextBytes, settings.urlHistory[i]);
    GetText(in, kFolderHistoryOffset + i * kHistoryTextBytes, settings.folderHistory[i]);
  }
  return settings;
}

void RepairSettings(ST_SOFTSETTING& settings, bool fileFound) {
  for (ST_DOWNPARAM& down : settings.downParams) {
    if (down.threadCount == 0 || down.threadCount > 15) down.threadCount = 5;
    if (down.timeoutSec < 10) down.timeoutSec = 30;
  }
  if (fileFound) return;
  settings.saveSets[kYupooSlot].saveFlags |= FLAG_FIX_ORDER | FLAG_YUPOO_LARGE;
  settings.saveSets[kFiftyOneSlot].nameBase = 1;
  settings.saveSets[kTaobaoSlot].saveFlags |= FLAG_FIX_ORDER;
  settings.saveSets[SITE_JD].saveFlags |= FLAG_FIX_ORDER;
}

}  // namespace velkado
