#pragma once
#include <cstddef>
#include <string>

namespace velkado {

// Reads at most `maxBytes` from the start of a regular file into `bytes`. False, with `bytes`
// empty, when there is no such file or it cannot be opened; a folder of that name counts as none.
bool ReadFileHead(const std::string& utf8Path, std::size_t maxBytes, std::string& bytes);

}  // namespace velkado
