/*
 * Checks how CMapBlock::AddRows turns a table of rows into register entries: the address is base
 * plus row offset, the key gets the prefix, and the type of the bound variable decides between
 * integer and double. Rows whose address falls outside 0..65535 are dropped, counted and reported
 * as error lines, which UiRecorder collects.
 */
#include "common/UserMessages.h"
#include "maps_setting/MapTestSupport.h"
#include "model/maps/MapBlock.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class EdgeBlock : public CMapBlock {
public:
    EdgeBlock(int base)
    {
        // The fields are already initialised when the constructor body runs, so the rows can bind
        // them here.
        AddRows({{0, "A", a}, {1, "B", b, 0.1}, {2, "C", c}, {3, "D", d, 0.01}}, "X-", base);
    }
    int a = 0, c = 0;
    double b = 0, d = 0;
};

} // namespace

TEST(MapBlock, RowsKeepKindScaleAndPrefixedKey)
{
    EdgeBlock block(100);
    ASSERT_EQ(block.GetCount(), 4);
    const auto& e = block.entries();
    EXPECT_EQ(e[0]->m_strName, QLatin1String("X-A"));
    EXPECT_FALSE(e[0]->IsDouble());
    EXPECT_TRUE(e[1]->IsDouble());
    EXPECT_EQ(e[1]->m_dScale, 0.1);
    EXPECT_EQ(e[3]->m_nAddress, 103);
    EXPECT_EQ(e[3]->BoundField(), &block.d);
}

TEST(MapBlock, RegistersBeyond65535AreRefusedNotWrapped)
{
    UiRecorder ui;
    QStringList errors;

    // Rows are judged one by one: base 65533 keeps 65533 to 65535, and base -2 loses two rows but
    // keeps 0 and 1. With INT_MAX the sum of base and offset does not fit an int, and still no row
    // may wrap round to a valid address.
    struct Case {
        int base;
        int kept;
    } cases[] = {{65532, 4}, {65533, 3}, {65535, 1}, {65536, 0}, {-2, 2}, {INT_MAX, 0}};
    for (const auto& c : cases) {
        ui.clearLines();
        EdgeBlock block(c.base);
        errors = ui.lineTexts(UiRecorder::Lines::Errors);
        EXPECT_EQ(block.GetCount(), c.kept) << c.base;
        EXPECT_EQ(block.RefusedCount(), 4 - c.kept) << c.base;
        EXPECT_EQ(errors.size(), 4 - c.kept) << c.base;
        for (const auto& e : block.entries())
            EXPECT_TRUE(e->m_nAddress >= 0 && e->m_nAddress <= 65535) << c.base;
    }
    // Here errors holds the lines of the last case, INT_MAX.
    EXPECT_TRUE(errors.isEmpty() || errors.front().contains("outside 0..65535"));
}
