#pragma once
#include <string>

namespace velkado {

// "pic.kvt" in `folder` (which ends with "/") holds the address of the album's first picture.
void WriteHistory(const std::u16string& folder, const std::u16string& address);
// Its first line, or empty when there is no readable history.
std::u16string ReadHistory(const std::u16string& folder);

}  // namespace velkado
