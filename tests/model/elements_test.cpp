/*
 * Checks how a device code, option P, option code and file year settle a model's protection
 * element list and its option fields. Table rows fill a fresh ModelContext, run
 * BuildProtectionElementList or ApplyOptionCode on it and compare the members left behind.
 * IndexOfProtectionElement searches the list built last, so a test that changes the device code
 * builds again before looking anything up. The table tests preset stale values, so a member that
 * is not rewritten shows up as a failure.
 */
#include "model/ModelContext.h"
#include "model/ProtectionElements.h"

#include <gtest/gtest.h>

#include <set>

namespace {

QStringList keys(const char* spaced)
{
    // Skipping empty parts matters for models without elements: "" must give an empty list, not a
    // list holding one empty string.
    return QString::fromLatin1(spaced).split(' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(ProtectionElements, ListPerModelAndOption)
{
    const char* runa = "IOCR1 IOCR2 TOCR IOCGR1 IOCGR2 TOCGR UCR THERMAL NSOCR ARECL COLDLOAD INRUSH CBF";
    struct Case {
        // Codes that share one expected list under the same option P; each is run as a case of its
        // own.
        std::vector<int> codes;
        const char* optionP;
        const char* list;
    } cases[] = {
        {{0, 1}, "P0", "IOCR1 IOCR2 TOCR_OLD IOCGR1 IOCGR2 TOCGR_OLD UCR THERMAL NSOCR"},
        {{6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36, 37, 45, 46}, "P1",
         runa},
        {{2, 3}, "P0", "IOCR1 IOCR2 TOCR_OLD SGR UCR THERMAL NSOCR OVGR1 OVGR2 OVGR3"},
        {{22, 23, 24, 25}, "P2",
         "IOCR1 IOCR2 TOCR SGR THERMAL_MIRA UCR NSOCR OVGR1 OVGR2 OVGR3 UBOC STALL COLDLOAD INRUSH"},
        {{14, 15, 16, 17}, "P0",
         "IOCR1 IOCR2 TOCR IOCGR1 IOCGR2 TOCGR UCR THERMAL_MIRA NSOCR UBOC STALL START CBF"},
        {{4, 5}, "P2", "OVR1 OVR2 UVR1 UVR2 OVGR1 OVGR2 OVGR3 NSOVR FREQ1"},
        {{26, 27, 28, 29}, "P0", "OVR1 OVR2 UVR1 UVR2 OVGR1 OVGR2 OVGR3 NSOVR FREQ1 FREQ2 DFDT1 DFDT2"},
        {{26, 27, 28, 29}, "P1", "OVR1 OVR2 UVR1 UVR2 OVGR1 OVGR2 OVGR3 NSOVR FREQ1 FREQ2 FREQ3 FREQ4"},
        {{26, 27, 28, 29}, "P2", "OVR1 OVR2 UVR1 UVR2 OVGR1 NSOVR FREQ1 FREQ2 FREQ3 FREQ4 DFDT1 DFDT2"},
        {{26, 27, 28, 29}, "P3", "OVR1 OVR2 UVR1 UVR2 OVGR1 OVGR2 OVGR3 NSOVR FREQ1 FREQ2"},
        {{26}, "", "OVR1 OVR2 UVR1 UVR2 OVGR1 OVGR2 OVGR3 NSOVR FREQ1 FREQ2"},
        {{38, 39, 40, 41}, "P0", "IOCR1 IOCR2 TOCR IOCGR1 IOCGR2 TOCGR NSOCR INRUSH"},
        {{42, 43, 47}, "P0",
         "IOCR1 IOCR2 TOCR_TOVK IOCGR1 IOCGR2 TOCGR_TOVK UCR THERMAL NSOCR ARECL_TOVK COLDLOAD_TOVK "
         "INRUSH_TOVK CBF"},
        {{44, -1, 48}, "P0", ""},
    };
    // Gathers the codes of all rows for the completeness check at the end. Codes 26 to 29 come
    // back under several options, which a set counts once.
    std::set<int> covered;
    for (const Case& c : cases) {
        for (int code : c.codes) {
            covered.insert(code);
            ModelContext m;
            m.m_nDeviceCode = code;
            m.m_strOptionP = c.optionP;
            // The build has to replace this entry, also for codes 44, -1 and 48, where the
            // expected list is empty.
            m.m_arrProtectionElements = QStringList{"stale"};
            model::BuildProtectionElementList(m);
            EXPECT_EQ(m.m_arrProtectionElements, keys(c.list)) << code << " " << c.optionP;
        }
    }
    // A device code added to the model without a row above fails here. The out-of-range codes -1
    // and 48 are in the set too but are not asked for.
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        EXPECT_EQ(covered.count(code), 1u) << "no case for code " << code;
}

TEST(ProtectionElements, DaroKeyCountsFollowOptionP)
{
    // P2 still reaches 12 because it loses OVGR2 and OVGR3 but gains FREQ3 and FREQ4 over P0; P3
    // has neither DFDT stage and stays at 10.
    const std::pair<const char*, int> counts[] = {{"P0", 12}, {"P1", 12}, {"P2", 12}, {"P3", 10}};
    for (const auto& [p, n] : counts)
        EXPECT_EQ(model::ProtectionElementList(27, p).size(), n) << p;
}

TEST(ProtectionElements, IndexIsExactAndCaseSensitive)
{
    // Option P is left at its default here. The list has 13 keys, so CBF at index 12 is the last
    // one.
    ModelContext m;
    m.m_nDeviceCode = 6;
    model::BuildProtectionElementList(m);
    EXPECT_EQ(m.IndexOfProtectionElement("IOCR1"), 0);
    EXPECT_EQ(m.IndexOfProtectionElement("CBF"), 12);
    EXPECT_EQ(m.IndexOfProtectionElement("iocr1"), -1);
    EXPECT_EQ(m.IndexOfProtectionElement("IOCR"), -1);
    EXPECT_EQ(m.IndexOfProtectionElement("SGR"), -1);

    // The same object is reused, so the keys of code 6 must be gone after the second build. An
    // empty key finds nothing either.
    m.m_nDeviceCode = 44;
    model::BuildProtectionElementList(m);
    for (const char* key : {"IOCR1", "OVR1", "FREQ1", ""})
        EXPECT_EQ(m.IndexOfProtectionElement(key), -1) << key;
}

TEST(OptionCode, FieldsAreSplitAndSettledByModelAndYear)
{
    // The fields are two characters cut at fixed positions: E at 2, P at 8, O at 10. A short code
    // gives what is there, so "L1E0T2D1P" yields P "P" and an empty O. A code equal to the device
    // type counts as none and is cleared; the comparison is case-sensitive, so the lower-case type
    // leaves the code in place and E becomes "X-".
    struct Case {
        int code;
        const char* optionCode;
        const char* deviceType;
        int fileYear;
        // Expected option code afterwards and L, E, P, O.
        const char* code_after;
        const char *l, *e, *p, *o;
    } cases[] = {
        {6, "L1E0T2D1P1O1", "", 2010, "L1E0T2D1P1O1", "L7", "E0", "P1", "O1"},
        {22, "L1E0T2D1P1O1", "", 2009, "L1E0T2D1P1O1", "L7", "E0", "P1", "O1"},
        {22, "L1E0T2D1P1O1", "", 2010, "L1E0T2D1P1O1", "L7", "E1", "P1", "O1"},
        {15, "L0E0T2D1P0O0", "", 2011, "L0E0T2D1P0O0", "L7", "E1", "P0", "O0"},
        {28, "L0E0T2D1P2O0", "", 2010, "L0E0T2D1P2O0", "L7", "E1", "P2", "O0"},
        {30, "L1E0", "", 2010, "L1E0", "L7", "E0", "", ""},
        {6, "L1E0T2D1P", "", 2010, "L1E0T2D1P", "L7", "E0", "P", ""},
        {6, "L1E1T2D1P0O1X", "", 2010, "L1E1T2D1P0O1X", "L7", "E1", "P0", "O1"},
        // No option code: L falls back, E, P and O empty unless the year rule gives E1.
        {6, "", "", 2010, "", "L0", "", "", ""},
        {6, "VQX-RUNAI1C2", "VQX-RUNAI1C2", 2010, "", "L0", "", "", ""},
        {23, "VQX-NEVAI1C3", "VQX-NEVAI1C3", 2010, "", "L0", "E1", "", ""},
        {23, "VQX-NEVAI1C3", "VQX-NEVAI1C3", 2009, "", "L0", "", "", ""},
        {6, "VQX-RUNAI1C2", "vqx-runai1c2", 2010, "VQX-RUNAI1C2", "L7", "X-", "I1", "C2"},
    };
    for (const Case& c : cases) {
        ModelContext m;
        m.m_nDeviceCode = c.code;
        m.m_strOptionCode = c.optionCode;
        m.m_strDeviceType = c.deviceType;
        m.m_nFileYear = c.fileYear;
        // L is not read from the code: "L1..." still leaves L7. Only a missing option code resets
        // it to L0, which this preset makes visible.
        m.m_strOptionL = "L7";
        m.m_strOptionE = m.m_strOptionP = m.m_strOptionO = "stale";
        model::ApplyOptionCode(m);
        SCOPED_TRACE(testing::Message() << c.code << " '" << c.optionCode << "' " << c.fileYear);
        EXPECT_EQ(m.m_strOptionCode, QString(c.code_after));
        EXPECT_EQ(m.m_strOptionL, QString(c.l));
        EXPECT_EQ(m.m_strOptionE, QString(c.e));
        EXPECT_EQ(m.m_strOptionP, QString(c.p));
        EXPECT_EQ(m.m_strOptionO, QString(c.o));
    }
}

TEST(OptionCode, DefaultsAreTheApplicationsInitialValues)
{
    // The option fields have starting values of their own, not ones split from the default code:
    // that code contains E1 and O1, while E starts as E0 and O as empty until ApplyOptionCode
    // runs.
    const ModelContext m;
    EXPECT_EQ(m.m_strOptionCode, "L0E1T2D1P0O1");
    EXPECT_EQ(m.m_strOptionL, "L0");
    EXPECT_EQ(m.m_strOptionE, "E0");
    EXPECT_EQ(m.m_strOptionP, "P0");
    EXPECT_EQ(m.m_strOptionO, "");
    EXPECT_EQ(m.m_nFileYear, 2010);
    EXPECT_EQ(m.m_strFirmwareVersion, "2.0");
}
