#pragma once
#include <cstddef>
#include <string>

namespace velkado {

// "pic.kvt" in `folder` (which ends with "/") holds the address of the album's first picture.
void WriteHistory(const std::u16string& folder, const std::u16string& address);
// Its first line, or empty when there is no readable history.
std::u16string ReadHistory(const std::u16string& folder);

// Paths of the history file are cut to this many characters.
inline constexpr std::size_t kMaxHistoryPath = 1023;
// folder + "pic.kvt" cut to kMaxHistoryPath; empty when the cut would reach into `folder` itself,
// where the file would land outside the album folder.
std::u16string HistoryPath(const std::u16string& folder);

}  // namespace velkado
