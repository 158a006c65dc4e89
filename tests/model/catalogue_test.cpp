/*
 * Fixes what the model catalogue answers for each device code: names, family keys, ratings,
 * variants, output counts, address ranges and DNP support, along with firmware parsing and bit
 * access. One table holds the expected facts for codes 0 to 47 and several tests walk it; the
 * others use short case lists for rules that depend on options, protocol or text. Contexts are
 * built afresh inside each test, so no state passes between tests. Codes just outside the table
 * are tried too, to hold the fallback results.
 */
#include "model/ModelContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

ModelContext contextFor(int code, int ctSecondary = 0)
{
    ModelContext m;
    m.m_nDeviceCode = code;
    m.m_nCtSecondary = ctSecondary;
    return m;
}

// A dash is an expectation too: code 10 must report neither 1 A nor 5 A. "CT" means that the
// rating follows m_nCtSecondary instead of the code.
struct Row {
    int code;
    const char* order;
    const char* type;    // nullptr: same as the order code
    const char* family;  // nullptr: chosen by option P or left as it was
    const char* rated;   // "1", "5", "CT" or "-"
    const char* variant; // "C2", "C3" or "-"
};

// The type strings of codes 0 to 5 follow no single pattern: code 2 is VQX-VQX_NEVA_1A but code 3
// is VQX-NEVA_5A. They are matched exactly, so keep them as they stand. Raising kDeviceCodeCount
// without adding a row here fails the size check.
const Row kRows[] = {
    {0, "VQX-TOVA-1A", "VQX-TOVA_1A", "TOVAOLD", "1", "C2"},
    {1, "VQX-TOVA-5A", "VQX-TOVA_5A", "TOVAOLD", "5", "C2"},
    {2, "VQX-NEVA-1A", "VQX-VQX_NEVA_1A", "NEVAOLD", "1", "C2"},
    {3, "VQX-NEVA-5A", "VQX-NEVA_5A", "NEVAOLD", "5", "C2"},
    {4, "VQX-DARO-1A", "VQX-DARO_1A", "DAROOLD", "1", "C2"},
    {5, "VQX-DARO-5A", "VQX-DARO_5A", "DAROOLD", "5", "C2"},
    {6, "VQX-RUNAI1C2", nullptr, "RUNA", "1", "C2"},
    {7, "VQX-RUNAI1C3", nullptr, "RUNA", "1", "C3"},
    {8, "VQX-RUNAI5C2", nullptr, "RUNA", "5", "C2"},
    {9, "VQX-RUNAI5C3", nullptr, "RUNA", "5", "C3"},
    {10, "VQX-RUNAIRC2", nullptr, "RUNA", "-", "C2"},
    {11, "VQX-RUNAIRC3", nullptr, "RUNA", "-", "C3"},
    {12, "VQX-RUNAIEC2", nullptr, "RUNA", "-", "C2"},
    {13, "VQX-RUNAIEC3", nullptr, "RUNA", "-", "C3"},
    {14, "VQX-MIRAI1C2", nullptr, "MIRA", "1", "C2"},
    {15, "VQX-MIRAI1C3", nullptr, "MIRA", "1", "C3"},
    {16, "VQX-MIRAI5C2", nullptr, "MIRA", "5", "C2"},
    {17, "VQX-MIRAI5C3", nullptr, "MIRA", "5", "C3"},
    {18, "VQX-TOVAI1C2", nullptr, "RUNA", "1", "C2"},
    {19, "VQX-TOVAI1C3", nullptr, "RUNA", "1", "C3"},
    {20, "VQX-TOVAI5C2", nullptr, "RUNA", "5", "C2"},
    {21, "VQX-TOVAI5C3", nullptr, "RUNA", "5", "C3"},
    {22, "VQX-NEVAI1C2", nullptr, "NEVA", "1", "C2"},
    {23, "VQX-NEVAI1C3", nullptr, "NEVA", "1", "C3"},
    {24, "VQX-NEVAI5C2", nullptr, "NEVA", "5", "C2"},
    {25, "VQX-NEVAI5C3", nullptr, "NEVA", "5", "C3"},
    {26, "VQX-DAROI1C2", nullptr, nullptr, "1", "C2"},
    {27, "VQX-DAROI1C3", nullptr, nullptr, "1", "C3"},
    {28, "VQX-DAROI5C2", nullptr, nullptr, "5", "C2"},
    {29, "VQX-DAROI5C3", nullptr, nullptr, "5", "C3"},
    {30, "VQX-TOVLI1C2", nullptr, "RUNA", "1", "C2"},
    {31, "VQX-TOVLI1C3", nullptr, "RUNA", "1", "C3"},
    {32, "VQX-TOVLI5C2", nullptr, "RUNA", "5", "C2"},
    {33, "VQX-TOVLI5C3", nullptr, "RUNA", "5", "C3"},
    {34, "VQX-TOVMI1C2", nullptr, "RUNA", "1", "C2"},
    {35, "VQX-TOVMI1C3", nullptr, "RUNA", "1", "C3"},
    {36, "VQX-TOVMI5C2", nullptr, "RUNA", "5", "C2"},
    {37, "VQX-TOVMI5C3", nullptr, "RUNA", "5", "C3"},
    {38, "VQX-TOVBI1C2", nullptr, "TOVB", "1", "C2"},
    {39, "VQX-TOVBI1C3", nullptr, "TOVB", "1", "C3"},
    {40, "VQX-TOVBI5C2", nullptr, "TOVB", "5", "C2"},
    {41, "VQX-TOVBI5C3", nullptr, "TOVB", "5", "C3"},
    {42, "VQX-TOVKI5C0", nullptr, "TOVK", "5", "-"},
    {43, "VQX-TOVKIEC0", nullptr, "TOVK", "-", "-"},
    {44, "VQX-VANTE", nullptr, nullptr, "-", "-"},
    {45, "VQX-RUNAI6C2", nullptr, "RUNA", "CT", "C2"},
    {46, "VQX-RUNAI6C3", nullptr, "RUNA", "CT", "C3"},
    {47, "VQX-TOVKI6C0", nullptr, "TOVK", "CT", "-"},
};

} // namespace

TEST(ModelCatalogue, TableGivesOrderCodeTypeStringAndFamilyForAll48Codes)
{
    ASSERT_EQ(std::size(kRows), size_t(model::kDeviceCodeCount));
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.code);
        const QString type = QString::fromLatin1(r.type ? r.type : r.order);
        EXPECT_EQ(model::DeviceCodeToTypeString(r.code), type);
        // The way back must give the same code, so no two codes can share a type string.
        EXPECT_EQ(model::deviceCodeOfTypeString(type), r.code);

        ModelContext m = contextFor(r.code);
        // BEFORE shows whether SetModelNames wrote the key, and P9 is an option that selects no
        // key. Rows without a family, codes 26 to 29 and 44, must still hold BEFORE afterwards.
        m.m_strFamilyKey = "BEFORE";
        m.m_strOptionP = "P9";
        m.SetModelNames();
        EXPECT_EQ(m.m_strOrderCode, QString::fromLatin1(r.order));
        EXPECT_EQ(m.m_strFamilyKey, r.family ? QString::fromLatin1(r.family) : QString("BEFORE"));
    }
    EXPECT_EQ(model::DeviceCodeToTypeString(-1), QString());
    EXPECT_EQ(model::DeviceCodeToTypeString(48), QString());
    // The regular spelling one would expect for code 2 is not in the catalogue, so the lookup
    // gives -1. The next check shows that matching is case-sensitive.
    EXPECT_EQ(model::deviceCodeOfTypeString("VQX-NEVA_1A"), -1);
    EXPECT_EQ(model::deviceCodeOfTypeString("vqx-vante"), -1);
}

TEST(ModelCatalogue, RatedInputAndVariantFollowTheTable)
{
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.code);
        const std::string rated = r.rated;
        // Both values run on each row to show that fixed ratings ignore the CT: code 6 stays 1 A
        // with ct 5, while code 45 changes from 1 A to 5 A.
        for (int ct : {0, 5}) {
            const ModelContext m = contextFor(r.code, ct);
            const bool oneAmp = rated == "1" || (rated == "CT" && ct == 0);
            const bool fiveAmp = rated == "5" || (rated == "CT" && ct != 0);
            EXPECT_EQ(m.IsRated1A(), oneAmp) << "ct " << ct;
            EXPECT_EQ(m.IsRated5A(), fiveAmp) << "ct " << ct;
        }
        const ModelContext m = contextFor(r.code);
        EXPECT_EQ(m.IsVariantC2(), std::string(r.variant) == "C2");
        EXPECT_EQ(m.IsVariantC3(), std::string(r.variant) == "C3");
    }
}

TEST(ModelCatalogue, FamilyPredicatesHoldForTheirCodesOnly)
{
    using Pred = bool (ModelContext::*)() const;
    // Each set lists all the codes its predicate accepts. Similar names differ in reach: IsRUNA
    // leaves out 10 to 13, while IsRunaGroup includes them and the newer TOVA, TOVL and TOVM codes
    // as well. A code added to a family must go into each set it belongs to.
    struct Case {
        const char* name;
        Pred pred;
        std::set<int> codes;
    } cases[] = {
        {"IsRUNA", &ModelContext::IsRUNA, {6, 7, 8, 9, 45, 46}},
        {"IsRUNAIR", &ModelContext::IsRUNAIR, {10, 11}},
        {"IsRUNAIE", &ModelContext::IsRUNAIE, {12, 13}},
        {"IsRUNAI6", &ModelContext::IsRUNAI6, {45, 46}},
        {"IsTOVANew", &ModelContext::IsTOVANew, {18, 19, 20, 21}},
        {"IsMIRA", &ModelContext::IsMIRA, {14, 15, 16, 17}},
        {"IsNEVA", &ModelContext::IsNEVA, {22, 23, 24, 25}},
        {"IsDARO", &ModelContext::IsDARO, {26, 27, 28, 29}},
        {"IsTOVL", &ModelContext::IsTOVL, {30, 31, 32, 33}},
        {"IsTOVM", &ModelContext::IsTOVM, {34, 35, 36, 37}},
        {"IsTOVB", &ModelContext::IsTOVB, {38, 39, 40, 41}},
        {"IsTOVKI5", &ModelContext::IsTOVKI5, {42}},
        {"IsTOVKIE", &ModelContext::IsTOVKIE, {43}},
        {"IsVANTE", &ModelContext::IsVANTE, {44}},
        {"IsTOVKI6", &ModelContext::IsTOVKI6, {47}},
        {"IsTOVK", &ModelContext::IsTOVK, {42, 43, 47}},
        {"IsFirstGeneration", &ModelContext::IsFirstGeneration, {0, 1, 2, 3, 4, 5}},
        {"IsRunaGroup", &ModelContext::IsRunaGroup,
         {6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36, 37, 45, 46}},
        {"IsI6", &ModelContext::IsI6, {45, 46, 47}},
    };
    // The range goes one past each end of the table, and a predicate fails both for missing a
    // listed code and for accepting an unlisted one.
    for (const Case& c : cases)
        for (int code = -1; code <= 48; ++code)
            EXPECT_EQ((contextFor(code).*c.pred)(), c.codes.count(code) == 1)
                << c.name << " code " << code;

    // The RUNA group is exactly the codes whose family key is "RUNA".
    for (const Row& r : kRows)
        EXPECT_EQ(contextFor(r.code).IsRunaGroup(), r.family && std::string(r.family) == "RUNA")
            << r.code;
    // Outside the table every predicate is false.
    for (int code : {-1, 48, 1000}) {
        // With a CT secondary of 5, a rating taken from the CT without checking the code would
        // show up as 5 A.
        const ModelContext m = contextFor(code, 5);
        EXPECT_FALSE(m.IsRated1A() || m.IsRated5A() || m.IsVariantC2() || m.IsVariantC3()) << code;
    }
}

TEST(ModelCatalogue, SetModelNamesChoosesDaroKeyByOptionAndKeepsItOtherwise)
{
    // Codes 26 to 29 take their key from option P; P3 and an empty option match nothing and leave
    // the old key. Code 4 gets DAROOLD even with P2, because its family is fixed.
    struct Case {
        int code;
        const char* optionP;
        const char* family;
    } cases[] = {
        {26, "P0", "DARO"},   {27, "P1", "DARO_P1"}, {28, "P2", "DARO_P2"},
        {29, "P3", "BEFORE"}, {29, "", "BEFORE"},    {44, "P2", "BEFORE"},
        {4, "P2", "DAROOLD"},
    };
    for (const Case& c : cases) {
        ModelContext m = contextFor(c.code);
        m.m_strFamilyKey = "BEFORE";
        m.m_strOptionP = c.optionP;
        m.SetModelNames();
        EXPECT_EQ(m.m_strFamilyKey, QString(c.family)) << c.code << " " << c.optionP;
    }
    // A code without a table entry leaves both names as they were instead of clearing them, so
    // filled names do not prove that the code is known.
    ModelContext outside = contextFor(48);
    outside.m_strOrderCode = "ORDER";
    outside.m_strFamilyKey = "FAMILY";
    outside.SetModelNames();
    EXPECT_EQ(outside.m_strOrderCode, "ORDER");
    EXPECT_EQ(outside.m_strFamilyKey, "FAMILY");
}

TEST(ModelCatalogue, OutputCountsPerModel)
{
    // In each row logic is outputs + 4, but outputs cannot be derived from contacts: 5 contacts go
    // with 5, 9 or 11 outputs. Option O1 raises all three counts by one on codes 6 and 44, while
    // 41 and 47 with O1 match their relatives 38 and 42 without it.
    struct Case {
        int code;
        const char* optionO;
        int contacts, outputs, logic;
    } cases[] = {
        {6, "", 4, 8, 12},   {6, "O1", 5, 9, 13},   {0, "O0", 4, 8, 12},  {22, "", 4, 8, 12},
        {38, "", 5, 5, 9},   {41, "O1", 5, 5, 9},   {30, "", 5, 9, 13},   {35, "", 5, 9, 13},
        {42, "", 5, 11, 15}, {47, "O1", 5, 11, 15}, {44, "", 4, 8, 12},   {44, "O1", 5, 9, 13},
    };
    for (const Case& c : cases) {
        ModelContext m = contextFor(c.code);
        m.m_strOptionO = c.optionO;
        EXPECT_EQ(m.GetContactOutputCount(), c.contacts) << c.code;
        EXPECT_EQ(m.GetOutputCount(), c.outputs) << c.code;
        EXPECT_EQ(m.GetLogicElementCount(), c.logic) << c.code;
    }
}

TEST(ModelCatalogue, FirmwareNumberAndBits)
{
    // The number is the numeric prefix after leading spaces, or 0.0 if there is none, so 1.10x
    // gives 1.1 and x2.0 gives 0.0. As a plain decimal, 1.10 equals 1.1 and is less than 1.9;
    // firmware limits depend on this.
    struct Case {
        const char* text;
        double number;
    } cases[] = {{"2.06", 2.06}, {"2.0", 2.0}, {"1.10x", 1.1}, {" 3.5", 3.5},
                 {"x2.0", 0.0},  {"", 0.0},    {"-1.5", -1.5}, {"1e1", 10.0}};
    for (const Case& c : cases) {
        ModelContext m;
        m.m_strFirmwareVersion = c.text;
        EXPECT_DOUBLE_EQ(m.GetFirmwareVersionNumber(), c.number) << c.text;
    }
    // 0x8001 has only bits 0 and 15 set. The bit index wraps at 32 instead of being rejected: 47
    // selects bit 15, and -1 selects bit 31.
    EXPECT_EQ(ModelContext::GetBit(0x8001, 0), 1);
    EXPECT_EQ(ModelContext::GetBit(0x8001, 15), 1);
    EXPECT_EQ(ModelContext::GetBit(0x8001, 1), 0);
    EXPECT_EQ(ModelContext::GetBit(0x8001, 16), 0);
    EXPECT_EQ(ModelContext::GetBit(0x8001, 32), 1);  // modulo 32
    EXPECT_EQ(ModelContext::GetBit(0x8001, 47), 1);
    EXPECT_EQ(ModelContext::GetBit(0x8001, -1), 0);  // bit 31 of a 16-bit word
}

TEST(ModelCatalogue, SlaveAddressRangeByModelAndProtocol)
{
    // Model and protocol together pick the text. Code 6 gives (0~255) for protocol 1 but (1~65534)
    // for 0 and 2, whereas code 5 still gives (0~255) for 2. The lower bound varies as well: under
    // protocol 1 code 12 starts at 0 and code 10 at 1. The unknown code 48 gets (0~255).
    struct Case {
        int code;
        int protocol;
        const char* text;
    } cases[] = {
        {0, 1, "(1~255)"},   {1, 2, "(1~255)"},   {0, 0, "(1~65534)"}, {1, 3, "(1~65534)"},
        {2, 1, "(0~255)"},   {5, 2, "(0~255)"},   {4, 0, "(1~65534)"},
        {6, 1, "(0~255)"},   {12, 1, "(0~255)"},  {10, 1, "(1~255)"},  {22, 1, "(1~255)"},
        {45, 1, "(0~255)"},  {6, 2, "(1~65534)"}, {6, 0, "(1~65534)"}, {40, 7, "(1~65534)"},
        {7, 1, "(0~255)"},   {15, 1, "(1~255)"},  {13, 0, "(0~255)"},  {15, 2, "(1~255)"},
        {46, 0, "(0~255)"},  {43, 1, "(0~255)"},  {42, 2, "(0~255)"},  {43, 0, "(1~65534)"},
        {47, 3, "(1~65534)"}, {44, 0, "(0~255)"}, {44, 1, "(0~255)"},  {48, 0, "(0~255)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model::AddressRangeText(contextFor(c.code), c.protocol), QString(c.text))
            << c.code << " protocol " << c.protocol;
}

TEST(ModelCatalogue, DnpOnlyOnModelsThatOfferIt)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        const ModelContext m = contextFor(code);
        // The formula relies on IsVariantC2, whose values the rating test checks against the
        // table. Of the protocols tried, only 0 may count as DNP, and only on these models.
        const bool offers = code <= 5 || m.IsVariantC2() || code == 42 || code == 43 || code == 47;
        EXPECT_EQ(model::IsDnpProtocol(m, 0), offers) << code;
        EXPECT_FALSE(model::IsDnpProtocol(m, 1)) << code;
        EXPECT_FALSE(model::IsDnpProtocol(m, 2)) << code;
    }
    // Two refusals written out without the formula: code 44 has no variant, and code 7 is a C3.
    EXPECT_FALSE(model::IsDnpProtocol(contextFor(44), 0));
    EXPECT_FALSE(model::IsDnpProtocol(contextFor(7), 0));
}
