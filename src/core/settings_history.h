#pragma once
#include <string>

#include "core/settings.h"

namespace velkado {

inline constexpr int kUrlHistoryList = 0;
inline constexpr int kFolderHistoryList = 1;

// Puts `text` at the top of list 0 (`urlHistory`) or 1 (`folderHistory`), dropping the oldest
// entry. False, with the list unchanged, for a text of 400 characters or more, or one equal to an
// entry (empty entries included) with only A-Z folded. The caller saves after a true result.
bool AddHistory(Settings& settings, int list, const std::u16string& text);

}  // namespace velkado
