#pragma once
#include <string>

namespace velkado {

// r / 32767.0 as "%0.16f\n", r drawn from a generator seeded with the current time in seconds,
// so two calls within one second give the same text.
std::u16string RandomFractionText();
// The same from a given seed: the first draw of the MSVC-compatible generator.
std::u16string RandomFractionText(unsigned seed);

}  // namespace velkado
