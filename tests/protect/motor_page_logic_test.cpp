/*
 * Checks the STALL and START pages by typing texts into their rows and comparing what the settings
 * group then holds. The first test runs one table of typed values over several models with a fresh
 * page for each case, so no case sees a value left by another. The second reads labels, units,
 * list entries and modified bits, and writes odd values into the group to see how the rows show
 * them.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

struct Case {
    const char* key;
    int control;
    const char* typed;
    bool ok;
    double stored;   // when taken
};

} // namespace

// Ranges, steps and decimals of the start-up/stall and start-inhibit pages.
TEST(MotorPages, RangesAndSteps)
{
    // Accepted values come down to the row's step: 5.07 becomes 5.05 and 12.34 becomes 12.3. The
    // pairs around a limit, such as 90.00 and 90.01, show that the limits themselves are accepted.
    // 2567 holds whole numbers, so 7.5 is refused rather than cut to 7.
    const Case cases[] = {
        {"STALL", 2563, "5.07", true, 5.05},   {"STALL", 2563, "4.99", false, 0},
        {"STALL", 2563, "90.00", true, 90.0},  {"STALL", 2563, "90.01", false, 0},
        {"STALL", 2564, "0.9", false, 0},      {"STALL", 2564, "180.0", true, 180.0},
        {"STALL", 2564, "12.34", true, 12.3},  {"STALL", 2565, "0.5", true, 0.5},
        {"STALL", 2565, "0.4", false, 0},      {"STALL", 2565, "abc", false, 0},
        {"START", 2567, "5", true, 5},         {"START", 2567, "121", false, 0},
        {"START", 2568, "0", false, 0},        {"START", 2568, "5", true, 5},
        {"START", 2569, "0", true, 0},         {"START", 2569, "6", false, 0},
        {"START", 2570, "1", true, 1},         {"START", 2570, "120", true, 120},
        {"START", 2570, "0", false, 0},        {"START", 2567, "7.5", false, 0},
    };
    for (int code : {14, 17, 22, 25}) {
        for (const Case& c : cases) {
            const QString key = QString::fromLatin1(c.key);
            if (key == "START" && code >= 22)
                continue;   // the motor start inhibit is the MIRA models' only
            SCOPED_TRACE(testing::Message() << code << " " << c.key << " " << c.control << " " << c.typed);
            const ElementPage e(simModel(code), c.key);
            // Read before typing, because a refused text has to leave the stored value exactly as
            // it was.
            const double before = registerValue(e.row(c.control).reg, e.env());
            const ElementPage::Typed t = e.type(c.control, c.typed);
            EXPECT_EQ(t.ok, c.ok);
            EXPECT_DOUBLE_EQ(t.stored, c.ok ? c.stored : before);
        }
    }
}

TEST(MotorPages, TextsListsAndBits)
{
    const ElementPage stall(simModel(14), "STALL");
    EXPECT_EQ(rangeLabelText(stall.row(2563), stall.env()), "(5.00~90.00)");
    EXPECT_EQ(unitLabelText(stall.row(2563), stall.env()), "A");
    EXPECT_EQ(rangeLabelText(stall.row(2565), stall.env()), "(0.5~180.0)");
    EXPECT_EQ(limitsOf(stall.row(2564), stall.env()).decimals, 1);
    // The page object is const, but the group it points to is not, so the test can change settings
    // underneath it.
    stall.group->m_STALL.m_dStartTime = 12.3;
    EXPECT_EQ(shownText(stall.row(2564), stall.env()), "12.3");
    const QStringList switches{"NONE", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"};
    // The same entries in either language, the Function list too.
    for (int language : {0, 1}) {
        EXPECT_EQ(listEntries(stall.row(2566), stall.env(language)), switches);
        EXPECT_EQ(listEntries(stall.row(1322), stall.env(language)), QStringList({"DISABLE", "ENABLE"}));
    }
    EXPECT_EQ(stall.row(2566).kind, Kind::EditCombo);
    // STALL and START have neighbouring modified bits, 0x800000 here and 0x1000000 for START
    // below, so a change on one page does not mark the other.
    EXPECT_EQ(modifiedBit(stall.row(2563), stall.env()), 0x800000u);

    const ElementPage start(simModel(15), "START");
    EXPECT_EQ(listEntries(start.row(2571), start.env(1)), switches);
    // This row has no label number; its caption is given as text instead.
    EXPECT_EQ(start.row(2110).label, 0);
    EXPECT_EQ(captionText(start.row(2110)), "Block");
    EXPECT_EQ(rangeLabelText(start.row(2570), start.env()), "(1~120)");
    EXPECT_EQ(unitLabelText(start.row(2570), start.env()), "min");
    EXPECT_EQ(modifiedBit(start.row(2568), start.env()), 0x1000000u);
    // A speed switch index outside the list selects nothing and keeps its value.
    stall.group->m_STALL.m_nSpeedSwitch = 7;
    // With five entries the valid indexes are 0 to 4, so 7 gives -1. Choosing an entry afterwards
    // must still work and replaces the 7.
    EXPECT_EQ(comboIndex(stall.row(2566), stall.env(), 5), -1);
    EXPECT_TRUE(storeComboIndex(stall.row(2566), stall.env(), 2));
    EXPECT_EQ(stall.group->m_STALL.m_nSpeedSwitch, 2);
}
