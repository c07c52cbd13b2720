#pragma once
// The save folder: which one a front end starts with, and how a folder the user chose is kept
// in the folder history. The window and velkado-cli follow the same rule.
#include <string>

namespace velkado {

class SettingsStore;

// The newest folder of the history; `fallback` when the history has none.
std::u16string DefaultSaveFolder(const SettingsStore& settings, const std::u16string& fallback);

// Puts a folder the user chose at the top of the folder history and saves the settings; true when
// it was added (a folder already first, an empty one or one too long for the file adds nothing).
bool RecordSaveFolder(SettingsStore& settings, const std::u16string& folder);

}  // namespace velkado
