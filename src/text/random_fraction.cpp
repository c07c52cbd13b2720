#include "text/random_fraction.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace velkado {

std::u16string RandomFractionText(unsigned seed) {
    // The linear congruential generator of the MSVC runtime's rand(), kept local so that no
    // global generator state is shared between threads.
    std::uint32_t state = seed;
    state = state * 214013u + 2531011u;
    const unsigned r = (state >> 16) & 0x7FFFu;
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%0.16f\n", r / 32767.0);
    if (n < 0) return {};
    return std::u16string(buffer, buffer + n);
}

std::u16string RandomFractionText() { return RandomFractionText(static_cast<unsigned>(std::time(nullptr))); }

}  // namespace velkado
