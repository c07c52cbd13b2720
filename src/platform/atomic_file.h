#pragma once
#include <string>
#include <string_view>

#include <sys/types.h>

namespace velkado {

// Writes `bytes` to a temporary file beside `utf8Path` (a dot-name ending in ".part"), flushes it
// to disk and renames it over the old file, so a reader never sees a torn or empty file, even when
// the disk fills up meanwhile. False (and nothing changed) on failure.
bool WriteFileAtomically(const std::string& utf8Path, std::string_view bytes, mode_t mode = 0644);

}  // namespace velkado
