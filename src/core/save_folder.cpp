/*
 * Starts a front end in the newest folder of the history, and saves the settings only when a
 * chosen folder really entered that history.
 */
#include "core/save_folder.h"

#include "core/settings_history.h"
#include "core/settings_store.h"

namespace velkado {

std::u16string DefaultSaveFolder(const SettingsStore& settings, const std::u16string& fallback) {
  const std::u16string newest = settings.History(kFolderHistoryList)[0];
  return newest.empty() ? fallback : newest;
}

bool RecordSaveFolder(SettingsStore& settings, const std::u16string& folder) {
  if (folder.empty() || !settings.AddHistory(kFolderHistoryList, folder)) return false;
  settings.SaveSettings();
  return true;
}

}  // namespace velkado
