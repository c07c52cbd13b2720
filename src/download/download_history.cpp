#include "download/download_history.h"

#include <fstream>

#include "download/download_lists.h"
#include "platform/atomic_file.h"
#include "text/code_page.h"

namespace velkado {

std::u16string HistoryPath(const std::u16string& folder) {
  if (folder.size() >= kMaxHistoryPath) return {};
  return (folder + u"pic.kvt").substr(0, kMaxHistoryPath);
}

void WriteHistory(const std::u16string& folder, const std::u16string& address) {
  const std::u16string path = HistoryPath(folder);
  if (path.empty()) return;
  // No hidden mark: Linux file systems have none, and the name must stay "pic.kvt" for folders
  // shared with Windows users. Written whole or not at all: a full disk keeps the old history.
  WriteFileAtomically(ToUtf8(path), Utf16LeBytes(address));
}

std::u16string ReadHistory(const std::u16string& folder) {
  const std::u16string path = HistoryPath(folder);
  if (path.empty()) return {};
  std::ifstream in(ToUtf8(path), std::ios::binary);
  if (!in) return {};
  std::u16string text;
  char pair[2];
  while (in.read(pair, 2)) {
    const auto unit =
        static_cast<char16_t>(static_cast<unsigned char>(pair[0]) | static_cast<unsigned char>(pair[1]) << 8);
    if (unit == u'\n') break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace velkado
