#include "chart/Glyndt.h"

#include <gtest/gtest.h>

TEST(ChartMath, Placeholder)
{
    CFRChart c;
    EXPECT_GE(c.GetChartCount(), 0);
}
