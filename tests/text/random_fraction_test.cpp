#include "text/random_fraction.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

namespace velkado {
namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(RandomFractionText, FirstDrawOfTheMsvcGenerator) {
    // First rand() after srand(1) and srand(0) on the original platform: 41 and 38.
    EXPECT_EQ(RandomFractionText(1u), u"0.0012512588885159\n");
    EXPECT_EQ(RandomFractionText(0u), u"0.0011597033600879\n");
}

TEST(RandomFractionText, SameSecondSameText) {
    const std::regex shape(R"([01]\.\d{16}\n)");
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::time_t before = std::time(nullptr);
        std::u16string first = RandomFractionText();
        std::u16string second = RandomFractionText();
        if (std::time(nullptr) != before) continue;  // a second boundary fell in between
        EXPECT_TRUE(std::regex_match(Narrow(first), shape)) << Narrow(first);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, RandomFractionText(static_cast<unsigned>(before)));
        return;
    }
    FAIL() << "never stayed within one second";
}

}  // namespace
}  // namespace velkado
