#pragma once
// An album whose download ended with pictures missing (failed, or stopped) remembers in its folder
// which of its pictures are whole there already, so that the next download fetches only the rest.
// Its history ("pic.kvt") is written only once every picture is whole, and then this record goes.
// The record is ".unfinished.kvt": UTF-8 lines "<address> TAB <file name>".
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velkado {

// Address of a picture (its first address) → the name of its file in the album folder.
using SavedPictures = std::unordered_map<std::u16string, std::u16string>;

// Writes the record of `folder` (ending with "/"), whole or not at all.
void WriteUnfinishedAlbum(const std::u16string& folder, const std::vector<std::pair<std::u16string, std::u16string>>& saved);
// The pictures the record names whose files are still in `folder`; nothing when there is no
// record. A name that is no plain file name of the folder itself is passed over: the record is a
// file anyone could have written, and it must never lead outside the album folder.
SavedPictures ReadUnfinishedAlbum(const std::u16string& folder);
void RemoveUnfinishedAlbum(const std::u16string& folder);

}  // namespace velkado
