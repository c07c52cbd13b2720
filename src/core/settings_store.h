#pragma once
// The settings record of the run and its file. The window, the retrieval and the download job
// reach it from their own threads, so every access goes through a lock: readers get a copy taken
// in one piece, writers change it in one piece, and saves are written one after the other, each
// through a temporary file renamed over "soft.dat", so the file is never torn.
#include <array>
#include <mutex>
#include <string>

#include "core/settings.h"
#include "core/settings_history.h"

namespace velkado {

class SettingsStore {
public:
  // Reads programFolder + "soft.dat" (the folder ends with "/"), repairs what it read, applies the
  // first-run defaults when there was no file and saves at once. Later saves go to the same file.
  void LoadSettings(const std::u16string& programFolder);

  // Writes the whole record; a file that cannot be written is skipped silently. Before the first
  // LoadSettings there is no file to write and nothing happens.
  void SaveSettings();

  // AddHistory on the record (list 0 addresses, 1 folders); does not save.
  bool AddHistory(int list, const std::u16string& text);

  Settings Copy() const;
  // Slots 0 to 23; any other index is a programming error and gives a zero slot.
  DownloadLimits DownloadLimitsOf(int site) const;
  NamingRules NamingRulesOf(int site) const;
  std::array<std::u16string, kHistoryCount> History(int list) const;
  std::uint16_t MaxPages() const;
  bool BuyerPictures() const;
  bool ProductFolders() const;

  // Runs `edit` on the record under the lock; keep it short, it blocks every reader.
  template <class Edit>
  void Change(Edit&& edit) {
    std::lock_guard lock(recordMutex_);
    edit(record_);
  }

private:
  std::mutex fileMutex_;  // taken before recordMutex_, never the other way round
  mutable std::mutex recordMutex_;
  Settings record_{};
  std::string filePath_;
};

}  // namespace velkado
