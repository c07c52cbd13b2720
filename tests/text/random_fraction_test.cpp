#include "text/random_fraction.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace velkado {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// "%0.16f\n" of a value from 0 to 1: one digit, a point, 16 digits, a line feed.
bool HasFractionShape(const std::string& text) {
    if (text.size() != 19 || (text[0] != '0' && text[0] != '1') || text[1] != '.' || text[18] != '\n') return false;
    for (std::size_t i = 2; i < 18; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

TEST(RandomFractionText, FirstDrawOfTheMsvcGenerator) {
    // First rand() after srand(1) and srand(0) on the original platform: 41 and 38.
    EXPECT_EQ(RandomFractionText(1u), u"0.0012512588885159\n");
    EXPECT_EQ(RandomFractionText(0u), u"0.0011597033600879\n");
}

TEST(RandomFractionText, SameSecondSameText) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        std::u16string first = RandomFractionText();
        std::u16string second = RandomFractionText();
        if (std::time(nullptr) != before) continue;  // a second boundary fell in between
        EXPECT_TRUE(HasFractionShape(Narrow(first))) << Narrow(first);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, RandomFractionText(static_cast<unsigned>(before)));
        return;
    }
    FAIL() << "never stayed within one second";
}

}  // namespace
}  // namespace velkado
