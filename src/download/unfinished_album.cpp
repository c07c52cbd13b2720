/*
 * Keeps a text record of an album's saved pictures between downloads. WriteUnfinishedAlbum writes
 * one line per picture, and ReadUnfinishedAlbum parses them back, dropping names that fail the
 * checks on form and on disk. Both, and RemoveUnfinishedAlbum, find the record through RecordPath.
 */
#include "download/unfinished_album.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/file_read.h"
#include "text/code_page.h"

namespace velkado {
namespace {

constexpr char kRecordName[] = ".unfinished.kvt";
// A record of 65,535 pictures with long addresses stays far below this.
constexpr std::size_t kMaxRecordBytes = 64 * 1024 * 1024;

std::string RecordPath(const std::u16string& folder) { return ToUtf8(folder) + kRecordName; }

bool IsPlainName(const std::u16string& name) {
  // A NUL would end the path early once it is handed on as a C string, so another file would be
  // checked.
  return !name.empty() && name != u"." && name != u".." && name.find(u'/') == std::u16string::npos &&
         name.find(u'\0') == std::u16string::npos;
}

bool IsWholeFile(const std::string& path) {
  struct stat info {};
  // lstat looks at a link itself, so a link is refused, as is an empty file; the contents are not
  // read.
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

void WriteUnfinishedAlbum(const std::u16string& folder,
                          const std::vector<std::pair<std::u16string, std::u16string>>& saved) {
  std::string text;
  for (const auto& [address, name] : saved) {
    // A line end or a TAB in either part would change what the record says.
    if (address.find_first_of(u"\t\r\n") != std::u16string::npos || name.find_first_of(u"\t\r\n") != std::u16string::npos) continue;
    text += ToUtf8(address) + '\t' + ToUtf8(name) + '\n';
  }
  WriteFileAtomically(RecordPath(folder), text);
}

SavedPictures ReadUnfinishedAlbum(const std::u16string& folder) {
  SavedPictures saved;
  std::string bytes;
  if (!ReadFileHead(RecordPath(folder), kMaxRecordBytes, bytes)) return saved;
  const std::string folderPath = ToUtf8(folder);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line end still counts: start then passes the size and the loop stops.
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    const std::u16string name = FromUtf8(line.substr(tab + 1));
    if (!IsPlainName(name) || !IsWholeFile(folderPath + ToUtf8(name))) continue;
    // When an address occurs twice, emplace keeps the first name that passed the checks.
    saved.emplace(FromUtf8(line.substr(0, tab)), name);
  }
  return saved;
}

void RemoveUnfinishedAlbum(const std::u16string& folder) { ::unlink(RecordPath(folder).c_str()); }

}  // namespace velkado
