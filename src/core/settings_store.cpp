#include "core/settings_store.h"

#include <cassert>

#include "core/settings_file.h"
#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/code_page.h"

namespace velkado {
namespace {

bool IsSlot(int site) { return site >= 0 && site < kSiteCount; }

}  // namespace

void SettingsStore::LoadSettings(const std::u16string& programFolder) {
  std::lock_guard fileLock(fileMutex_);
  const std::string path = ToUtf8(programFolder + kSettingsFileName);
  std::string bytes;
  const bool found = ReadFileHead(path, kSettingsFileBytes, bytes);
  Settings loaded = DecodeSettings(bytes);
  RepairSettings(loaded, found);
  {
    std::lock_guard recordLock(recordMutex_);
    record_ = loaded;
    filePath_ = path;
  }
  WriteFileAtomically(path, EncodeSettings(loaded));
}

void SettingsStore::SaveSettings() {
  // The file lock spans the copy and the write, so saves reach the disk in the order their copies
  // were taken and the newest record is the one that stays.
  std::lock_guard fileLock(fileMutex_);
  std::string bytes;
  std::string path;
  {
    std::lock_guard recordLock(recordMutex_);
    if (filePath_.empty()) return;
    bytes = EncodeSettings(record_);
    path = filePath_;
  }
  WriteFileAtomically(path, bytes);
}

bool SettingsStore::AddHistory(int list, const std::u16string& text) {
  std::lock_guard lock(recordMutex_);
  return velkado::AddHistory(record_, list, text);
}

Settings SettingsStore::Copy() const {
  std::lock_guard lock(recordMutex_);
  return record_;
}

DownloadLimits SettingsStore::DownloadLimitsOf(int site) const {
  assert(IsSlot(site));
  if (!IsSlot(site)) return {};
  std::lock_guard lock(recordMutex_);
  return record_.downloadLimits[static_cast<std::size_t>(site)];
}

std::uint16_t SettingsStore::MaxPages() const {
  std::lock_guard lock(recordMutex_);
  return record_.maxPages;
}

bool SettingsStore::BuyerPictures() const {
  std::lock_guard lock(recordMutex_);
  return record_.buyerPictures;
}

bool SettingsStore::ProductFolders() const {
  std::lock_guard lock(recordMutex_);
  return record_.productFolders;
}

NamingRules SettingsStore::NamingRulesOf(int site) const {
  assert(IsSlot(site));
  if (!IsSlot(site)) return {};
  std::lock_guard lock(recordMutex_);
  return record_.namingRules[static_cast<std::size_t>(site)];
}

std::array<std::u16string, kHistoryCount> SettingsStore::History(int list) const {
  std::array<std::u16string, kHistoryCount> texts;
  if (list != kUrlHistoryList && list != kFolderHistoryList) return texts;
  std::lock_guard lock(recordMutex_);
  const HistoryList& entries = list == kUrlHistoryList ? record_.urlHistory : record_.folderHistory;
  for (std::size_t i = 0; i < kHistoryCount; ++i) texts[i] = FixedText(entries[i]);
  return texts;
}

}  // namespace velkado
