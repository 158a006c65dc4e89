/*
 * Checks numeric settings handled as whole counts, where one count is 1/scale: 0.29 at scale 100
 * is 29 counts. The tests climb from snapping a double to a step, through formatting and range
 * comparison, to the save functions that take typed text and give back either the snapped value or
 * a range message. The parameterized suites pair a plain struct with one test body, so a new case
 * is one more row. The tests share only constants and can run in any order.
 */
#include "framework/RangeHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct StepCase {
    double value;
    double step;
    int scale;
    bool preRound;
    double expected;
};

class RoundToStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(RoundToStepTest, SnapsTowardZeroOnWholeCounts)
{
    const StepCase& c = GetParam();
    // EXPECT_DOUBLE_EQ allows four units in the last place, because decimals such as 0.57 have no
    // exact binary form. The streamed text names the failing row.
    EXPECT_DOUBLE_EQ(RoundToStep(c.value, c.step, c.scale, c.preRound), c.expected)
        << c.value << " step " << c.step << " scale " << c.scale << " preRound " << c.preRound;
}

// 1.239 at scale 100 is 123.9 counts and the step 0.05 is 5 counts, so 24 whole steps fit: 120
// counts, or 1.2. With step 0.001 the step is a tenth of a count, and the expected 1.2346 shows
// that the value is not cut to 1.23.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToStepTest,
    testing::Values(
        // 0.29 * 100 is 28.999999999999996: still 29 counts, with or without pre-rounding.
        StepCase{0.29, 0.01, 100, true, 0.29}, StepCase{0.29, 0.01, 100, false, 0.29},
        StepCase{0.3, 0.1, 10, false, 0.3}, StepCase{0.3, 0.001, 1000, false, 0.3},
        StepCase{0.57, 0.01, 100, false, 0.57}, StepCase{2.675, 0.005, 1000, true, 2.675},
        // Toward zero, not to the nearest step.
        StepCase{1.239, 0.05, 100, true, 1.2}, StepCase{1.234, 0.01, 1000, true, 1.23},
        StepCase{-1.234, 0.01, 1000, true, -1.23}, StepCase{-0.004, 0.01, 100, true, 0.0},
        // Whole numbers snapped by an integer step.
        StepCase{37, 5, 1, false, 35}, StepCase{-37, 5, 1, false, -35},
        // A step finer than one count, a zero step and a zero scale do not divide by zero.
        StepCase{1.23456, 0.001, 100, true, 1.2346}, StepCase{1.23456, 0.0, 100, true, 1.2346},
        StepCase{1.5, 0.1, 0, false, 1.5}));

TEST(RoundToStep, KeepsEveryWholeCountUnchanged)
{
    for (int scale : {10, 100, 1000}) {
        // The step is one count, so snapping has nothing to remove. A result one count nearer zero
        // means that a quotient just under a whole number was cut.
        const double step = 1.0 / scale;
        for (int n = -20000; n <= 20000; ++n) {
            const double v = double(n) / scale;
            ASSERT_DOUBLE_EQ(RoundToStep(v, step, scale, false), v) << v << " at scale " << scale;
            ASSERT_DOUBLE_EQ(RoundToStep(v, step, scale, true), v) << v << " at scale " << scale;
        }
    }
}

TEST(RoundToStep, IsDefinedForValuesBeyondAnyCount)
{
    // 1e300 times 100 fits no integer type, and converting such a double to an integer is
    // undefined in C++. These two calls demand a finite result, not a particular one; NaN must
    // give 0.
    EXPECT_TRUE(std::isfinite(RoundToStep(1e300, 0.01, 100, true)));
    EXPECT_TRUE(std::isfinite(RoundToStep(-1e300, 0.01, 100, false)));
    EXPECT_EQ(RoundToStep(std::numeric_limits<double>::quiet_NaN(), 0.01, 100, true), 0.0);
}

TEST(ScaledFormat, DecimalsFollowTheScale)
{
    EXPECT_EQ(fw::formatScaled(0.5, 1000), "0.500");
    EXPECT_EQ(fw::formatScaled(0.5, 100), "0.50");
    EXPECT_EQ(fw::formatScaled(0.5, 10), "0.5");
    // Formatting rounds, 12.6 to 13, where snapping cuts. A scale that is no power of ten, such as
    // 5, must still give a usable text, here without decimals.
    EXPECT_EQ(fw::formatScaled(12.6, 1), "13");
    EXPECT_EQ(fw::formatScaled(12.4, 5), "12");
}

struct RangeCase {
    double value;
    double min;
    double max;
    int scale;
    bool in;
};

class ScaledRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(ScaledRangeTest, ComparesWholeCounts)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(fw::inScaledRange(c.value, c.min, c.max, c.scale), c.in)
        << c.value << " in " << c.min << ".." << c.max << " at scale " << c.scale;
}

// NaN compares false with any limit, so a check written as "below min or above max" would let it
// through; its row expects a refusal.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 50.004 is 5000.4 counts, which still passes as 5000, while 50.01 is 5001 and is out. 0.049 is
// 4.9 counts and must not round up to the minimum of 5. -10.01 at scale 10 is -100.1 counts;
// cutting toward zero would make it -100 and let it in.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledRangeTest,
    testing::Values(RangeCase{0.29, 0.29, 1.0, 100, true}, RangeCase{0.05, 0.05, 50, 100, true},
                    RangeCase{50, 0.05, 50, 100, true}, RangeCase{50.004, 0.05, 50, 100, true},
                    RangeCase{50.01, 0.05, 50, 100, false}, RangeCase{0.049, 0.05, 50, 100, false},
                    // Just below a minimum of 0 is below it, not 0 counts.
                    RangeCase{-0.004, 0, 10, 100, false}, RangeCase{-0.0001, 0, 10, 1000, false},
                    RangeCase{-10, -10, 10, 10, true}, RangeCase{-10.01, -10, 10, 10, false},
                    RangeCase{kNaN, 0, 10, 100, false}, RangeCase{kInf, 0, 10, 100, false},
                    RangeCase{-kInf, -10, 10, 100, false}, RangeCase{1e300, 0, 10, 100, false}));

TEST(RangeMessages, PrintLimitsInShortestForm)
{
    EXPECT_EQ(fw::realRangeMessage(0.05, 50), "Please enter a number between 0.05 and 50.");
    EXPECT_EQ(fw::realRangeMessage(-1.5, 0.1), "Please enter a number between -1.5 and 0.1.");
    EXPECT_EQ(fw::intRangeMessage(1, 247), "Please enter an integer between 1 and 247.");
}

struct SaveDoubleCase {
    const char* text;
    double min;
    double max;
    double step;
    int scale;
    bool ok;
    // Compared only when ok is true; the refused rows carry 0 as a filler.
    double value;
};

class SaveScaledDoubleTest : public testing::TestWithParam<SaveDoubleCase> {};

TEST_P(SaveScaledDoubleTest, StoresOnlyValuesInRange)
{
    const SaveDoubleCase& c = GetParam();
    const fw::ScaledDouble r = fw::saveScaledDouble(QString::fromUtf8(c.text), c.min, c.max, c.step, c.scale);
    EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
    if (c.ok) {
        EXPECT_DOUBLE_EQ(r.value, c.value) << '"' << c.text << '"';
        EXPECT_TRUE(r.message.isEmpty());
    } else {
        EXPECT_EQ(r.message, fw::realRangeMessage(c.min, c.max));
    }
}

// "0.09" is 9 counts and the step is 10, so it snaps to 0, under the minimum of 5 counts. "abc"
// reads as 0, so the minimum alone decides whether it is accepted. 1e400 exceeds the largest
// double and must be refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveScaledDoubleTest,
    testing::Values(SaveDoubleCase{"0.29", 0, 1, 0.01, 100, true, 0.29},
                    SaveDoubleCase{"1.239", 0.05, 50, 0.05, 100, true, 1.2},
                    SaveDoubleCase{" 3.5", 0, 10, 0.1, 10, true, 3.5},
                    // Read like atof: the leading number counts, no number is 0.
                    SaveDoubleCase{"12abc", 0, 50, 0.01, 100, true, 12},
                    SaveDoubleCase{"abc", 0, 50, 0.01, 100, true, 0},
                    SaveDoubleCase{"abc", 0.05, 50, 0.01, 100, false, 0},
                    SaveDoubleCase{"60", 0.05, 50, 0.01, 100, false, 0},
                    SaveDoubleCase{"50.004", 0.05, 50, 0.01, 100, true, 50},
                    SaveDoubleCase{"-0.004", 0, 10, 0.01, 100, false, 0},
                    // In range as typed, but it would snap below the minimum.
                    SaveDoubleCase{"0.09", 0.05, 5, 0.1, 100, false, 0},
                    SaveDoubleCase{"1e400", 0, 50, 0.01, 100, false, 0},
                    SaveDoubleCase{"nan", 0, 50, 0.01, 100, false, 0}));

struct SaveIntCase {
    const char* text;
    int min;
    int max;
    double step;
    int scale;
    bool ok;
    int value;
};

class SaveScaledIntTest : public testing::TestWithParam<SaveIntCase> {};

TEST_P(SaveScaledIntTest, ChecksTheSnappedValueBeforeStoring)
{
    const SaveIntCase& c = GetParam();
    const fw::ScaledInt r = fw::saveScaledInt(QString::fromUtf8(c.text), c.min, c.max, c.step, c.scale);
    EXPECT_EQ(r.ok, c.ok) << '"' << c.text << '"';
    if (c.ok)
        EXPECT_EQ(r.value, c.value) << '"' << c.text << '"';
    else
        EXPECT_EQ(r.message, fw::intRangeMessage(c.min, c.max));
}

// With step 0.5 at scale 10, 7 is 70 counts and the step is 5, so 7 stays. 99999999999 does not
// fit an int and must not wrap into the range.
INSTANTIATE_TEST_SUITE_P(Cases, SaveScaledIntTest,
                         testing::Values(SaveIntCase{"37", 0, 100, 5, 1, true, 35},
                                         SaveIntCase{"100", 0, 100, 1, 1, true, 100},
                                         SaveIntCase{"12abc", 0, 100, 1, 1, true, 12},
                                         SaveIntCase{"abc", 0, 100, 1, 1, true, 0},
                                         SaveIntCase{"-1", 0, 100, 1, 1, false, 0},
                                         SaveIntCase{"101", 0, 100, 1, 1, false, 0},
                                         SaveIntCase{"99999999999", 0, 100, 1, 1, false, 0},
                                         SaveIntCase{"7", 0, 100, 0.5, 10, true, 7}));

TEST(NumericEdit, FormatsWithItsPrecision)
{
    EXPECT_EQ(fw::numericEditText(12.345, 1), "12.3");
    EXPECT_EQ(fw::numericEditText(-1, 1), "-1.0");
    // Precision 0 does not mean a whole number: it gives six decimals, as a plain %f does in
    // printf.
    EXPECT_EQ(fw::numericEditText(2.5, 0), "2.500000");
    EXPECT_EQ(fw::numericEditRangeMessage(0.0, 2147483647.0, 1),
              QString::fromUtf8("0.0 ~ 2147483647.0 의 범위를 벗어 났습니다."));
    EXPECT_EQ(fw::numericEditRangeMessage(0.0, 1.0, 0),
              QString::fromUtf8("0.000000 ~ 1.000000 의 범위를 벗어 났습니다."));
}

TEST(TextConversion, ReadsLikeTheCLibraryInTheCLocale)
{
    EXPECT_EQ(fw::textToDouble("2.5"), 2.5);
    EXPECT_EQ(fw::textToDouble("2,5"), 2.0);  // a decimal comma is not a decimal point
    EXPECT_EQ(fw::textToDouble(""), 0.0);
    EXPECT_EQ(fw::textToInt(" -42x"), -42);
    // Clamped to the int limit, not wrapped to a value that might pass a range check.
    EXPECT_EQ(fw::textToInt("-99999999999"), std::numeric_limits<int>::min());
}

} // namespace
