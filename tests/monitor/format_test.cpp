#include "common/Numbers.h"
#include "monitor/MonitorFormat.h"
#include "monitor/MonitorModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The decimal text of word x 10^-k cut to `cut` decimals and printed with
// `print`, by digits alone.
std::string byDigits(unsigned word, int k, int cut, int print)
{
    std::string s = std::to_string(word);
    if (int(s.size()) < k + 1)
        s.insert(0, std::size_t(k + 1 - int(s.size())), '0');
    const std::string whole = s.substr(0, s.size() - std::size_t(k));
    std::string frac = s.substr(s.size() - std::size_t(k));
    frac = frac.substr(0, std::size_t(std::min(cut, k)));
    frac.resize(std::size_t(print), '0');
    return print > 0 ? whole + "." + frac : whole;
}

TEST(CutText, EveryWordOfEveryScaleShowsItsDecimalCutNotRounded)
{
    struct Case {
        double scale;
        int k;
        int cut;
        int print;
    };
    // The scales and decimals the monitor pages use.
    const Case cases[] = {
        {0.001, 3, 3, 3}, {0.001, 3, 2, 2}, {0.01, 2, 2, 2}, {0.01, 2, 2, 3},
        {0.1, 1, 2, 1},   {0.1, 1, 1, 1},   {0.1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        int wrong = 0;
        for (unsigned w = 0; w <= 0xFFFF; ++w) {
            const std::string got = monitor::CutText(w, c.scale, c.cut, c.print).toStdString();
            if (got != byDigits(w, c.k, c.cut, c.print) && ++wrong <= 3)
                ADD_FAILURE() << "scale " << c.scale << " cut " << c.cut << " print " << c.print << " word " << w
                              << ": " << got << " expected " << byDigits(w, c.k, c.cut, c.print);
        }
        EXPECT_EQ(wrong, 0) << "scale " << c.scale << " cut " << c.cut;
    }
}

TEST(CutText, KnownFields)
{
    EXPECT_EQ(monitor::CutText(29, 0.01, 2, 2), "0.29");
    EXPECT_EQ(monitor::CutText(1234, 0.001, 2, 2), "1.23");   // a sequence current
    EXPECT_EQ(monitor::CutText(635, 0.01, 2, 3), "6.350");    // a voltage printed with three
    EXPECT_EQ(monitor::CutText(125, 0.1, 1, 1), "12.5");      // minutes of start inhibit
    EXPECT_EQ(monitor::PhasorText(monitor::CutText(1234, 0.001, 3, 3), 240.0, ",", "\u00B0"),
              QString::fromUtf8("1.234 ,240.0 \u00B0"));
}

TEST(Harmonics, FloatsAreHighWordFirstAndRowsFollowTheList)
{
    monitor::HarmonicWords words{};
    words[0] = 0x4120;          // value 0: 10.0, true RMS of phase A
    words[24] = 0x3FC0;         // value 12: 1.5, phase A order 5
    const auto rows = monitor::HarmonicRows(words);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0], (QStringList{"True RMS", "10.000", "0.000", "0.000", "0.000", "A"}));
    EXPECT_EQ(rows[1][0], "Current THD");
    EXPECT_EQ(rows[1][5], "%");
    EXPECT_EQ(rows[2][0], "1st");
    EXPECT_EQ(rows[4][0], "3rd");
    EXPECT_EQ(rows[6][0], "5th");
    EXPECT_EQ(rows[6][1], "1.50");
    EXPECT_EQ(rows[13][0], "12th");
    // Values 12 to 24 carry two decimals: phase A orders 5-12 and B orders 1-5.
    EXPECT_EQ(rows[2][1], "0.000");
    EXPECT_EQ(rows[13][1], "0.00");
    EXPECT_EQ(rows[2][2], "0.00");
    EXPECT_EQ(rows[7][2], "0.000");
}

// The relay's floats print as "%.3f" and "%.2f" print them, exact halves to
// even; what no relay means (not a number, infinite, the float's extremes,
// more than a cell holds) shows the marker.
TEST(Harmonics, CellsPrintAsTheCLibraryAndMarkWhatNoRelayMeans)
{
    struct Case {
        const char* what;
        std::uint16_t high, low;
        QString atA5;      // value 12: two decimals
        QString atRmsA;    // value 0: three decimals
    };
    const QString marker = QString::fromLatin1(num::kNoValue);
    const Case cases[] = {
        {"an exact half", 0x41B9, 0x0000, "23.12", "23.125"},
        {"an exact half of the third decimal", 0x4304, 0xD000, "132.81", "132.812"},
        {"not a number", 0x7FC0, 0x0000, marker, marker},
        {"plus infinity", 0x7F80, 0x0000, marker, marker},
        {"minus infinity", 0xFF80, 0x0000, marker, marker},
        {"the largest float", 0x7F7F, 0xFFFF, marker, marker},
        {"the most negative float", 0xFF7F, 0xFFFF, marker, marker},
        {"a million: \"%.3f\" is wider than a cell", 0x4974, 0x2400, "1000000.00", marker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        monitor::HarmonicWords words{};
        words[0] = c.high;
        words[1] = c.low;
        words[24] = c.high;
        words[25] = c.low;
        const auto rows = monitor::HarmonicRows(words);
        EXPECT_EQ(rows[0][1], c.atRmsA);
        EXPECT_EQ(rows[6][1], c.atA5);
        EXPECT_EQ(rows[0][2], "0.000");  // its neighbours untouched
    }
}

// Fewer printed decimals than the cut: the cut value printed as printf
// prints the double nearest to it.
TEST(CutText, PrintingFewerDecimalsRoundsAsPrintf)
{
    EXPECT_EQ(monitor::CutText(1235, 0.01, 2, 1), "12.3");   // 12.35 is 12.3499...
    EXPECT_EQ(monitor::CutText(1225, 0.01, 2, 1), "12.2");   // 12.25 is exact: to even
    EXPECT_EQ(monitor::CutText(1275, 0.01, 2, 1), "12.8");
    EXPECT_EQ(monitor::CutText(12349, 0.001, 2, 1), "12.3"); // cut to 12.34 first
    EXPECT_EQ(monitor::FixedText(0.0005, 3), "0.001");
    EXPECT_EQ(monitor::FixedText(2.5, 0), "2");
}

} // namespace
