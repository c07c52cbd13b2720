#pragma once
// The page the download could not read, kept for whoever fixes the reader.
#include <string>

namespace velkado {

// "log.err" in the program folder: byte-order mark, then the page in UTF-16LE. Not written when
// the file cannot be made.
void WritePageDump(const std::u16string& programFolder, const std::u16string& page);

}  // namespace velkado
