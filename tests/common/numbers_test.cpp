#include "common/Numbers.h"

#include <clocale>
#include <limits>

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

// Exact binary halves go to even, as the C library prints them; the
// decimal "halves" that are not exact in binary go where their value lies.
TEST(Numbers, FixedRoundsAsTheCLibrary)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {23.125, 2, "23.12"},     {0.125, 2, "0.12"},     {0.375, 2, "0.38"},   {132.8125, 3, "132.812"},
        {2.5, 0, "2"},          {3.5, 0, "4"},        {-0.125, 2, "-0.12"},
        {1.005, 2, "1.00"},       {0.15, 1, "0.1"},       {0.05, 1, "0.1"},     {-0.0, 1, "-0.0"},
        {12345.678, 1, "12345.7"}, {1e14, 0, "100000000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(num::fixed(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
        EXPECT_EQ(num::format("%.*f", c.decimals, c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

TEST(Numbers, ValuesNoFieldCanShowPrintAsTheMarker)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double fltMax = double(std::numeric_limits<float>::max());
    for (double v : {nan, -nan, inf, -inf, fltMax, -fltMax, 1e15}) {
        EXPECT_EQ(num::fixed(v, 2), QString::fromLatin1(num::kNoValue)) << v;
        EXPECT_FALSE(num::showable(v, 2)) << v;
        // In a width the marker keeps the field's alignment.
        EXPECT_EQ(num::format("[%7.02f|%-6.1f]", v, v), "[   ----|----  ]") << v;
    }
    // The exponent forms show any finite value.
    for (double v : {nan, inf, -inf})
        EXPECT_EQ(num::format("[%e|%5g]", v, v), "[----| ----]") << v;
    // Whatever the value, nothing else in the format moves.
    EXPECT_EQ(num::format("%s=%*.*f %d%%", "I", 8, 3, inf, 5), "I=    ---- 5%");
    // A field's own width: a value whose text is longer shows the marker.
    EXPECT_EQ(num::fixed(123456.789, 3, 10), "123456.789");
    EXPECT_EQ(num::fixed(1234567.891, 3, 10), "----");
    EXPECT_EQ(num::fixed(-99999.5, 3, 10), "-99999.500");
    EXPECT_FALSE(num::showable(1234567.891, 3, 10));
    EXPECT_TRUE(num::showable(0.0, 3, 10));
    // Large values stay printable where the form says so.
    EXPECT_EQ(num::format("%g|%.0e", 3.4e38, 1e300), "3.4e+38|1e+300");
}

TEST(Numbers, FormatPassesEveryOtherConversionThrough)
{
    const short s = -2;
    const long long big = -1234567890123LL;
    EXPECT_EQ(num::format("%d|%5d|%-5d|%05d|%+d|%hd|%lld", 7, 42, 42, 42, 3, s, big),
              "7|   42|42   |00042|+3|-2|-1234567890123");
    EXPECT_EQ(num::format("%u|%x|%04X|%o|%lu|%zu", 7u, 255u, 0xABu, 8u, 9ul, size_t(10)), "7|ff|00AB|10|9|10");
    EXPECT_EQ(num::format("%c%s|%.2s|%6s|%-4s|", 'K', "VZ", "abc", "r", "l"), "KVZ|ab|     r|l   |");
    EXPECT_EQ(num::format("%3.2f|%03.2f|%0.3f|%.01f|%lf|%Lf", 1.5, -2.25, 7.0, 12.35, 0.5, 1.25L),
              "1.50|-2.25|7.000|12.3|0.500000|1.250000");
    EXPECT_EQ(num::format("100%% %s", "sure"), "100% sure");
    // Text passed through %s is UTF-8.
    EXPECT_EQ(num::format("%s", "\xC2\xB0"), QString(QChar(0x00B0)));
}
