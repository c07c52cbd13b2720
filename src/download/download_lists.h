#pragma once
#include <string>
#include <string_view>

namespace velkado {

struct AlbumPictures;

// The Thunder list of an album's pictures: GBK, one line per address, CR LF after each. False when
// the file cannot be created.
bool WriteThunderList(const AlbumPictures& album, const std::u16string& path);

// One line of an album's picture-names file (UTF-16LE, CR LF after each description). The first
// line creates the file anew with the byte-order mark FF FE; later lines are appended to the file
// that is there. False when nothing could be written.
bool WritePictureNameLine(const std::u16string& path, const std::u16string& description, bool firstLine);

// Creates the file, or empties the one there, and writes `bytes`. False when it cannot be created
// or not all bytes could be written. (No temporary file beside it: its longer name could exceed
// the name limit where the final name just fits.)
bool WriteNewFile(const std::u16string& path, std::string_view bytes);

// The text as UTF-16 little-endian bytes, two per code unit, without byte-order mark.
std::string Utf16LeBytes(const std::u16string& text);

}  // namespace velkado
