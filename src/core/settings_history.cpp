#include "core/settings_history.h"

#include "text/text_helpers.h"

namespace velkado {

bool AddHistory(Settings& settings, int list, const std::u16string& text) {
  if (list != kUrlHistoryList && list != kFolderHistoryList) return false;
  HistoryList& entries = list == kUrlHistoryList ? settings.urlHistory : settings.folderHistory;

  // An entry ends at its first NUL; the text is taken the same way.
  const std::u16string entry = text.substr(0, text.find(u'\0'));
  if (entry.size() >= kHistoryTextUnits) return false;
  for (const HistoryText& old : entries) {
    if (EqualFoldingAz(FixedText(old), entry)) return false;
  }
  for (std::size_t i = kHistoryCount - 1; i > 0; --i) entries[i] = entries[i - 1];
  SetFixedText(entries[0], entry);
  return true;
}

}  // namespace velkado
