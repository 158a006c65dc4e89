#include "common/Numbers.h"

#include <clocale>

#include <gtest/gtest.h>

TEST(Numbers, ParsingIgnoresLocale)
{
    // A comma-decimal locale must not change anything (when the machine has one).
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(num::parseDouble("1.5"), 1.5);
    EXPECT_EQ(num::parseDouble(" -0.25 "), -0.25);
    EXPECT_EQ(num::parseDouble("+2"), 2.0);
    EXPECT_FALSE(num::parseDouble("1,5").has_value());
    EXPECT_FALSE(num::parseDouble("").has_value());
    EXPECT_FALSE(num::parseDouble("1.5x").has_value());
    EXPECT_EQ(num::parseInt("42"), 42);
    EXPECT_EQ(num::parseInt("ff", 16), 255);
    EXPECT_EQ(num::parseInt("0x1F", 16), 31);
    EXPECT_FALSE(num::parseInt("4.2").has_value());
    EXPECT_EQ(num::leadingDouble("3.25abc"), 3.25);
    EXPECT_EQ(num::leadingInt("12:30"), 12);
    EXPECT_EQ(num::leadingInt("abc"), 0);
    EXPECT_EQ(num::format("%.2f|%d|%s", 1.005, 7, "x"), "1.00|7|x");
    EXPECT_EQ(num::fixed(2.5, 1), "2.5");
    std::setlocale(LC_NUMERIC, "C");
}
