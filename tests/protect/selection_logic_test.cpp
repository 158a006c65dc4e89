/*
 * Checks how an element key leads to its record in a protection group, and how that record selects
 * the characteristic curve to draw. A context is built for a device code and its element list
 * filled in, then a group is made from it and its fields are set by hand. The table lookups return
 * the record, the Function value or a curve code, and the curve selection combines such a record
 * with the state shown before. The curve tests check both that a fresh selection replaces the
 * previous state and which parts of it survive.
 */
#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/maps/ProtectionInfo.h"
#include "settings/protect/CurveView.h"
#include "settings/protect/ElementTable.h"

#include <gtest/gtest.h>

using namespace protect;

namespace {

ModelContext contextOf(int code, const char* optionP = "P0")
{
    ModelContext ctx;
    ctx.m_nDeviceCode = code;
    ctx.m_strOptionP = QString::fromLatin1(optionP);
    // The element list depends on code and option, so both must be set before this call.
    model::BuildProtectionElementList(ctx);
    return ctx;
}

// The state handed in as previous. Its time dial of 7.5 differs from the 0.25 and 3.0 the tests
// store, so a carried-over value shows up.
const CurveState kPrevious{5, 7.5, 1};

} // namespace

TEST(ElementTable, EveryKeyOfEveryModelHasARecord)
{
    // Adding or removing an element key changes this count.
    EXPECT_EQ(elementTable().size(), 39u);
    for (int code = 0; code < 48; ++code) {
        const ModelContext ctx = contextOf(code);
        CInfoProtection group(ctx, 0);
        const int feeders = ctx.IsTOVB() ? 2 : 1;
        for (const QString& key : ctx.m_arrProtectionElements)
            for (int feeder = 0; feeder < feeders; ++feeder) {
                SCOPED_TRACE(testing::Message() << "code " << code << " " << key.toStdString() << " feeder " << feeder);
                ASSERT_NE(elementInfo(key), nullptr);
                const ElementRecord r = elementRecord(group, key, feeder);
                ASSERT_NE(r.record, nullptr);
                // The record is one the block's map bound.
                EXPECT_NE(group.FindStage(r.record), nullptr);
            }
    }
    EXPECT_EQ(elementInfo("NOPE"), nullptr);
}

TEST(ElementTable, FeedersReadTheirOwnRecords)
{
    const ModelContext ctx = contextOf(38);
    CInfoProtection g(ctx, 0);
    // The IOCR array holds two stages per feeder, so IOCR2 is index 1 on the first feeder and 3 on
    // the second. TOCR and INRUSH have one record per feeder, indexed by the feeder itself.
    g.m_arrIOCR[1].m_nFunction = 1;
    g.m_arrIOCR[3].m_nFunction = 0;
    g.m_arrTOCR[0].m_nFunction = 0;
    g.m_arrTOCR[1].m_nFunction = 1;
    g.m_arrINRUSH[1].m_nFunction = 1;
    EXPECT_EQ(functionValue(g, "IOCR2", 0), 1);
    EXPECT_EQ(functionValue(g, "IOCR2", 1), 0);
    EXPECT_EQ(functionValue(g, "TOCR", 0), 0);
    EXPECT_EQ(functionValue(g, "TOCR", 1), 1);
    EXPECT_EQ(functionValue(g, "INRUSH", 1), 1);
    EXPECT_EQ(curveCodeOf("TOCR", 0), 1);
    // The curve code depends on the feeder too: TOCR has 1 on the first and 10 on the second.
    // Elements without a curve, such as IOCR1, give 0.
    EXPECT_EQ(curveCodeOf("TOCR", 1), 10);
    EXPECT_EQ(curveCodeOf("TOCGR", 1), 11);
    EXPECT_EQ(curveCodeOf("OVGR3"), 5);
    EXPECT_EQ(curveCodeOf("UVR2"), 9);
    EXPECT_EQ(curveCodeOf("IOCR1"), 0);
    // An unknown key gives an empty result, which stays distinct from a Function of 0.
    EXPECT_FALSE(functionValue(g, "UNKNOWN").has_value());
}

TEST(CurveSelection, TimeOvercurrentByPage)
{
    struct Case {
        int code;
        const char* key;
        int feeder;
        CurveTable table;
        int curveField;
        int expected;
    };
    // Definite time is curve 13 in the single table and 0 in the four-group table. Model 6 lists
    // curves 0 to 12, so 14, -2 and 40000 all fall back to 13. Model 38 has a shorter list with
    // numbers of its own: 0 maps to 18, 6 to 3, and 7 is already outside.
    const Case cases[] = {
        {6, "TOCR", 0, CurveTable::Single, 0, 0},
        {6, "TOCR", 0, CurveTable::Single, 12, 12},
        {6, "TOCGR", 0, CurveTable::Single, 9, 9},
        // Outside the page's list: definite time, never a record of another kind.
        {6, "TOCR", 0, CurveTable::Single, 13, 13},
        {6, "TOCR", 0, CurveTable::Single, 14, 13},
        {6, "TOCR", 0, CurveTable::Single, -2, 13},
        {6, "TOCR", 0, CurveTable::Single, 40000, 13},
        {38, "TOCR", 0, CurveTable::Single, 0, 18},
        {38, "TOCR", 1, CurveTable::Single, 6, 3},
        {38, "TOCGR", 1, CurveTable::Single, 7, 13},
        {42, "TOCR_TOVK", 0, CurveTable::FourGroup, 0, 0},
        {42, "TOCR_TOVK", 0, CurveTable::FourGroup, 13, 13},
        {42, "TOCGR_TOVK", 0, CurveTable::FourGroup, 14, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key << " feeder " << c.feeder << " curve " << c.curveField);
        const ModelContext ctx = contextOf(c.code);
        CInfoProtection g(ctx, 0);
        const bool ground = QString::fromLatin1(c.key).startsWith("TOCGR");
        auto& r = (ground ? g.m_arrTOCGR : g.m_arrTOCR)[size_t(c.feeder)];
        r.m_nCurve = c.curveField;
        r.m_dTimeMulti = 0.25;
        r.m_nFunction = 1;
        const CurveState s = selectCurve(g, c.key, c.feeder, c.table, ctx.IsTOVB(), kPrevious);
        EXPECT_EQ(s.curve, c.expected);
        EXPECT_DOUBLE_EQ(s.timeDial, 0.25);
        EXPECT_EQ(s.enabled, 1);
        // The stored index stays as it was for the next write.
        EXPECT_EQ(r.m_nCurve, c.curveField);
    }
}

TEST(CurveSelection, VoltageModes)
{
    const ModelContext ctx = contextOf(26);   // DARO, option P0
    CInfoProtection g(ctx, 0);
    struct Case {
        const char* key;
        int mode;
        int single;
        int four;
    };
    // Mode 0 is definite time, drawn as 13 or 0 depending on the table. The inverse curves have
    // the same number in both tables: 14 for OVR, 15 for UVR, 16 and 17 for OVGR modes 1 and 2.
    // Mode 3 still counts as inverse for OVR but is unknown for OVGR.
    const Case cases[] = {
        {"OVR1", 0, 13, 0},  {"OVR2", 1, 14, 14}, {"OVR1", 3, 14, 14}, {"UVR1", 0, 13, 0},
        {"UVR2", 2, 15, 15}, {"OVGR1", 0, 13, 0}, {"OVGR2", 1, 16, 16}, {"OVGR3", 2, 17, 17},
        // An unknown mode shows definite time, not the previous element's curve.
        {"OVGR1", 3, 13, 0}, {"OVGR2", -1, 13, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " mode " << c.mode);
        ElementRecord rec = elementRecord(g, c.key);
        ASSERT_NE(rec.record, nullptr);
        // The lookup returns an untyped const pointer. The cast relies on all keys in this table
        // using the OVR record, and writing is allowed because the group itself is not const.
        auto& r = *static_cast<CInfoProtection::OVR*>(const_cast<void*>(rec.record));
        r.m_nMode = c.mode;
        r.m_dTimeMulti = 3.0;
        r.m_nFunction = 0;
        const CurveState single = selectCurve(g, c.key, 0, CurveTable::Single, false, kPrevious);
        EXPECT_EQ(single.curve, c.single);
        EXPECT_DOUBLE_EQ(single.timeDial, 3.0);
        EXPECT_EQ(single.enabled, 0);
        EXPECT_EQ(selectCurve(g, c.key, 0, CurveTable::FourGroup, false, kPrevious).curve, c.four);
    }
}

TEST(CurveSelection, ElementsWithoutCurveKeepTheMultiplier)
{
    const ModelContext ctx = contextOf(42);
    CInfoProtection g(ctx, 0);
    for (const char* key : {"IOCR1", "UCR", "CBF", "NONSENSE"}) {
        SCOPED_TRACE(key);
        // IOCR1, UCR and CBF have no curve and NONSENSE has no record; all of them clear the curve
        // but leave time dial and enabled state as they were.
        const CurveState s = selectCurve(g, key, 0, CurveTable::FourGroup, false, kPrevious);
        EXPECT_EQ(s.curve, 0);
        EXPECT_DOUBLE_EQ(s.timeDial, kPrevious.timeDial);
        EXPECT_EQ(s.enabled, kPrevious.enabled);
    }
}
