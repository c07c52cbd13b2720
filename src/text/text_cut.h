#pragma once
// Cutting a text to a number of UTF-16 code units without leaving half a character behind.
#include <cstddef>
#include <string>
#include <string_view>

namespace velkado {

// What a cut does with a high surrogate that would be the last unit kept although no low surrogate
// follows it (a half character the text already held).
enum class LoneHighSurrogate { kKeep, kDrop };

// The first `units` code units of `text` (all of a shorter text), one fewer when the cut would split
// a surrogate pair.
std::u16string CutUnits(std::u16string_view text, std::size_t units, LoneHighSurrogate lone);

}  // namespace velkado
