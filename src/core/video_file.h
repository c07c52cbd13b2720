#pragma once
// The product's main video travels with the pictures, on the same workers; the pictures' size
// limits do not apply to it, only its own.
#include <cstdint>
#include <string>

namespace velkado {

inline constexpr std::uint32_t kVideoMaxSizeKB = 512 * 1024;

// Whether a queued file name is a video's: the program names only its videos ".mp4" when they are
// queued (a picture's name always ends in a picture extension then).
inline bool IsVideoFileName(const std::u16string& fileName) { return fileName.ends_with(u".mp4"); }

}  // namespace velkado
