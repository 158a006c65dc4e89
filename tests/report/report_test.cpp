/*
 * Checks the text that CReportGenerator makes from a setting document: which sections a model
 * gets, and how its labels, values and units print. A test builds a model context from a device
 * code, adjusts options, firmware or CT secondary before the document is constructed on it, and
 * sets single values in the document afterwards. linesOf() then splits the report into lines and
 * section() picks those under one header. One test compares whole reports with stored files after
 * a round trip through a setting file; the others look at single lines, so they name the rule that
 * broke.
 */
#include "document/DocTestSupport.h"
#include "support/UiRecorder.h"

#include "model/KVZSetDoc.h"
#include "model/report/ReportGenerator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// For the tests in which the options do not matter; those that depend on them pass their own
// string.
const QString kOption = QStringLiteral("L0E1T2D1P0O1");

// Goes by the name of the entry alone. "Block" counts as the whole name or as its last word, not
// in the middle, while the other words count anywhere in the name.
bool isSignal(const QString& name)
{
    return name.contains(QLatin1String("Input")) || name == QLatin1String("Block") ||
           name.endsWith(QLatin1String(" Block")) ||
           name.contains(QLatin1String("Sour")) || name.contains(QLatin1String("Digital"));
}

// Fixed values for every entry of the setting-file blocks: choices and
// signal numbers stay small, so most print through their tables.
void fillFixed(const CKVZSetDoc& doc)
{
    // Counts every entry over all blocks, also those that are neither int nor double, so a value
    // depends on its position. Adding, removing or moving an entry changes the values after it,
    // and with them the stored reports.
    int n = 0;
    for (CRegBlock* block : doc.SettingFileBlocks())
        for (const auto& e : block->entries()) {
            ++n;
            // For the 25th entry a signal gets 25 % 20 = 5 and another int 25 % 2 = 1. A double
            // with scale 0.01 gets 25 * 0.01 + 0.1 * 4 = 0.65. The entries point at the fields of
            // the document, so this writes to it although it is passed as const.
            if (auto* i = dynamic_cast<CRegInt*>(e.get()))
                *i->m_pValue = isSignal(e->m_strName) ? n % 20 : n % 2;
            else if (auto* d = dynamic_cast<CRegDouble*>(e.get()))
                *d->m_pValue = (n % 200) * d->m_dScale + 0.1 * (n % 7);
        }
}

QString reportOf(const CKVZSetDoc& doc)
{
    return QString::fromUtf8(CReportGenerator(&doc).Text());
}

// The report ends in CR LF, so the last element is an empty string and the last printed line is at
// size() - 2.
QStringList linesOf(const CKVZSetDoc& doc)
{
    return reportOf(doc).split(QStringLiteral("\r\n"));
}

// The lines of the section under the header line, up to the next blank line.
QStringList section(const QStringList& lines, const QString& header)
{
    QStringList out;
    // The header must equal a whole line, trailing blanks included, and the first match wins. To
    // reach a later section of the same name, callers pass the lines from a later point on.
    const qsizetype at = lines.indexOf(header);
    if (at < 0)
        return out;
    // Skips the header and the rule of dashes below it. A missing header gives an empty list, from
    // which value() returns a null string, so a test fails on its comparison instead of reading
    // out of range.
    for (qsizetype i = at + 2; i < lines.size() && !lines[i].isEmpty(); ++i)
        out << lines[i];
    return out;
}

// A stored report and what its model context needs to produce it again.
struct Golden {
    const char* file;
    int code;
    const char* option;
    const char* firmware;
    int ct;
};

// One model of each family.
const Golden kGoldens[] = {
    {"runa46_5a.txt", 46, "L0E1T2D1P0O1", "2.06", 5},
    {"tova0.txt", 0, "L0E0T2D1P0O0", "1.10", 0},
    {"tovb40.txt", 40, "L0E1T2D1P0O1", "1.10", 0},
    {"tovk43.txt", 43, "L0E1T2D1P0O1", "1.20", 0},
    {"neva24.txt", 24, "L0E0T2D1P0O0", "2.06", 0},
    {"mira14.txt", 14, "L0E1T2D1P0O0", "2.06", 0},
    {"daro28_p2.txt", 28, "L0E1T2D1P2O0", "4.21", 0},
    {"vante44.txt", 44, "L0E1T2D1P0O0", "1.29", 0},
};

} // namespace

// Each report is made from a setting file written with fixed values and
// read back, and compared byte for byte with the stored report. With
// KVZ_WRITE_GOLDEN set the stored reports are written instead.
TEST(SettingReport, GoldenReportOfEachFamily)
{
    UiRecorder ui;
    QTemporaryDir dir;
    // Set this only to renew the stored reports: each pass then ends after writing, and nothing is
    // compared.
    const bool write = std::getenv("KVZ_WRITE_GOLDEN") != nullptr;
    for (const Golden& g : kGoldens) {
        SCOPED_TRACE(g.file);
        ModelContext ctx = modelOf(g.code, QString::fromLatin1(g.option));
        ctx.m_strFirmwareVersion = QString::fromLatin1(g.firmware);
        ctx.m_nCtSecondary = g.ct;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        fillFixed(doc);
        const QString file = dir.filePath(QStringLiteral("%1.vxs").arg(g.code));
        ASSERT_TRUE(doc.OnSaveDocument(file));

        // The second document starts from a default context, so whatever the report says about the
        // model must have come back out of the setting file, not from the context it was saved
        // with.
        ModelContext loadedCtx;
        TestHost loadedHost;
        CKVZSetDoc loaded(loadedCtx, loadedHost);
        ASSERT_TRUE(loaded.OnOpenDocument(file));
        ASSERT_EQ(loadedCtx.m_nDeviceCode, g.code);

        const QString golden = QStringLiteral(KVZ_REPORT_GOLDEN_DIR "/") + QLatin1String(g.file);
        if (write) {
            ASSERT_TRUE(CReportGenerator(&loaded).Generate(golden));
            continue;
        }
        const QString out = dir.filePath(QLatin1String(g.file));
        ASSERT_TRUE(CReportGenerator(&loaded).Generate(out));
        const QByteArray expected = fileBytes(golden);
        // Stops at a stored report that is missing or empty, which would otherwise show only as a
        // difference in bytes.
        ASSERT_FALSE(expected.isEmpty()) << golden.toStdString();
        EXPECT_EQ(fileBytes(out), expected);
    }
    // Saving, opening and generating must all pass without a message for each family.
    EXPECT_TRUE(ui.boxes().empty());
}

TEST(SettingReport, EveryLineEndsInCrLfAndTheFileIsUtf8)
{
    ModelContext ctx = modelOf(18, kOption);
    TestHost host;
    host.m_nLanguage = 1;
    CKVZSetDoc doc(ctx, host);
    const QByteArray bytes = CReportGenerator(&doc).Text();
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Equal counts mean that no LF stands without its CR; the next line checks the same for CR.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n"));
    // Bytes that are not valid UTF-8 decode to the replacement character and encode differently,
    // so only valid text survives the round trip unchanged.
    EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
}

// Every model gets a report with its system title and, but on VANTE, the
// contact inputs and its protection groups.
TEST(SettingReport, EveryModelGetsAReport)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        SCOPED_TRACE(code);
        ModelContext ctx = modelOf(code, kOption);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        const QStringList lines = linesOf(doc);
        EXPECT_EQ(lines.value(1), code == 44 ? QStringLiteral("*   Setting") : QStringLiteral("*   SYSTEM"));
        // The pattern is open at its end, so it counts "PROTECTION" with a group number or a
        // feeder suffix as well as the plain heading.
        const int groups = int(lines.filter(QRegularExpression(QStringLiteral("^\\*    PROTECTION"))).size());
        // Four setting groups on TOVK, two feeders on TOVB, one heading on the other models and
        // none on code 44.
        EXPECT_EQ(groups, code == 44 ? 0 : ctx.IsTOVK() ? 4 : ctx.IsTOVB() ? 2 : 1);
        EXPECT_EQ(lines.contains(QStringLiteral("*    Contact In ")), code != 44);
        // Codes 0 to 5 have no clock section.
        EXPECT_EQ(lines.contains(QStringLiteral("[RTC]")), code > 5);
    }
}

TEST(SettingReport, PasswordIsMasked)
{
    ModelContext ctx = modelOf(6, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    const struct {
        const char* held;
        // One star is printed for each character held, and an empty password leaves nothing after
        // the equals sign but the blank.
        const char* shown;
    } cases[] = {{"ab7Z", "Set = ****"}, {"xy", "Set = **"}, {"", "Set = "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        // The whole buffer is cleared first, because copy_n() writes no terminator. Without this
        // "xy" after "ab7Z" would leave "xy7Z" and print four stars instead of two.
        std::fill(std::begin(doc.m_pInfoSetting->m_szPassword), std::end(doc.m_pInfoSetting->m_szPassword), '\0');
        std::copy_n(c.held, std::strlen(c.held), doc.m_pInfoSetting->m_szPassword);
        const QStringList lines = linesOf(doc);
        const qsizetype at = lines.indexOf(QStringLiteral("Password"));
        ASSERT_GE(at, 0);
        EXPECT_EQ(lines.value(at + 1), QStringLiteral("-----------------------------------"));
        EXPECT_EQ(lines.value(at + 2), QLatin1String(c.shown));
        // The password must not appear anywhere in the report. The empty one is left out, since
        // every string contains the empty string.
        if (*c.held)
            EXPECT_FALSE(reportOf(doc).contains(QLatin1String(c.held)));
    }
}

// Phase line by rating, and a ground line for every model whose block holds
// the ground ratio (5 A models included).
TEST(SettingReport, CtRatioLines)
{
    // Codes 3, 8 and 24 print a secondary of 5 with ct 0, so there the rating comes from the
    // model. Code 47 follows the context: ct 5 gives 7:5 and ct 0 gives 7:1.
    const struct {
        int code;
        int ct;
        const char* phase;
        const char* ground;   // nullptr: no ground line
    } cases[] = {
        {6, 0, "Phase CT Ratio = 7:1 [A]", "Ground CT Ratio= 9:1 [A]"},
        {8, 0, "Phase CT Ratio = 7:5 [A]", "Ground CT Ratio= 9:5 [A]"},
        {3, 0, "Phase CT Ratio = 7:5 [A]", "Ground CT Ratio= 9:5 [A]"},
        {45, 5, "Phase CT Ratio = 7:5 [A]", "Ground CT Ratio= 9:5 [A]"},
        {47, 5, "Phase CT Ratio = 7:5 [A]", "Ground CT Ratio= 9:5 [A]"},
        {47, 0, "Phase CT Ratio = 7:1 [A]", "Ground CT Ratio= 9:1 [A]"},
        {24, 0, "Phase CT Ratio = 7:5 [A]", nullptr},   // NEVA 5 A: no ground ratio held
        {22, 0, "Phase CT Ratio = 7:1 [A]", "Ground CT Ratio= 9:1 [A]"},
        {10, 0, "Phase CT Ratio = 7:22.5[mA]", "Ground CT Ratio= 9:22.5[mA]"},
        {43, 0, "Phase CT Ratio = 7:22.5[mA]", "Ground CT Ratio= 9:22.5[mA]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ct);
        ModelContext ctx = modelOf(c.code, kOption);
        ctx.m_nCtSecondary = c.ct;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // Two different ratios, so that a phase value printed on the ground line, or the other way
        // round, would show.
        doc.m_pInfoSetting->m_nPhaseCTRatio = 7;
        doc.m_pInfoSetting->m_nGroundCTRatio = 9;
        const QStringList power = section(linesOf(doc), QStringLiteral("[Power System]"));
        EXPECT_TRUE(power.contains(QLatin1String(c.phase))) << power.join(u'|').toStdString();
        // Filtering by the words finds a ground line whatever its numbers are, so the null case
        // proves that none is printed, and the others that there is just one.
        const QStringList ground = power.filter(QStringLiteral("Ground CT Ratio"));
        if (c.ground)
            EXPECT_EQ(ground, QStringList{QLatin1String(c.ground)});
        else
            EXPECT_TRUE(ground.isEmpty());
    }
}

TEST(SettingReport, PtPrimaryHighAndLowParts)
{
    ModelContext ctx = modelOf(26, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    const struct {
        int high;
        double low;
        const char* line;
    } cases[] = {{0, 63.5, "Phase PT Primary = 063.5 [V]"}, {22, 900.0, "Phase PT Primary = 22900.0 [V]"}};
    // The high part is printed in front of the low part: 22 and 900.0 read 22900.0. A high part of
    // 0 still prints, giving 063.5, where a number computed from both parts would print as 63.5.
    for (const auto& c : cases) {
        doc.m_pInfoSetting->m_nPhasePTPrimaryHigh = c.high;
        doc.m_pInfoSetting->m_dPhasePTPrimaryLow = c.low;
        EXPECT_TRUE(linesOf(doc).contains(QLatin1String(c.line))) << c.line;
    }
}

// With language 1 the COM and overvoltage functions print AKTIF or PASIF, while the PT fuse
// monitor, frequency and NSOV lines keep ENABLE or DISABLE.
TEST(SettingReport, TurkishTwinsOnlyWhereTheLineHasOne)
{
    ModelContext ctx = modelOf(28, QStringLiteral("L0E1T2D1P2O0"));
    TestHost host;
    host.m_nLanguage = 1;
    CKVZSetDoc doc(ctx, host);
    // These four functions are switched on to show the word for on. OV2 and NSOV keep their
    // initial values and show the word for off, so both words of each pair are covered.
    doc.m_pInfoSetting->m_nComFunction = 1;
    doc.m_pInfoSetting->m_nPtFuseFunction = 1;
    doc.m_pInfoProtection->m_arrOVR[0].m_nFunction = 1;
    doc.m_pInfoProtection->m_arrFREQ[0].m_nFunction = 1;
    const QStringList lines = linesOf(doc);
    EXPECT_EQ(section(lines, QStringLiteral("[COM]")).value(0), QStringLiteral("Function = AKTIF"));
    // The blank after ENABLE belongs to this line and is compared too; the frequency line below
    // has none.
    EXPECT_EQ(section(lines, QStringLiteral("[PT Fuse Monitor]")).value(0), QStringLiteral("Function = ENABLE "));
    EXPECT_EQ(section(lines, QStringLiteral("[OV1 / 59_1]")).value(0), QStringLiteral("Function = AKTIF"));
    EXPECT_EQ(section(lines, QStringLiteral("[FREQ1 / 81_1]")).value(0), QStringLiteral("Function = ENABLE"));
    EXPECT_EQ(section(lines, QStringLiteral("[OV2 / 59_2]")).value(0), QStringLiteral("Function = PASIF"));
    EXPECT_EQ(section(lines, QStringLiteral("[NSOV / 47]")).value(0), QStringLiteral("Function = DISABLE"));
}

// Labels are the texts in force; fixed words of a line stay English.
TEST(SettingReport, LabelsComeFromTheStringTableInForce)
{
    // The hooks apply to the whole process. They are put back as soon as the report is made, or
    // later tests would get these labels.
    const ui::Hooks previous = ui::hooks();
    ui::Hooks h = previous;
    // Ids other than these three get a null string, and the report must still print the rest of
    // its lines, such as the trip pulse below.
    h.text = [](int id) {
        switch (id) {
        case 1545: return QStringLiteral("İşlev");
        case 1552: return QStringLiteral("DNP-Ğ");
        case 1636: return QStringLiteral("Giriş");
        default: return QString();
        }
    };
    ui::setHooks(h);
    ModelContext ctx = modelOf(6, kOption);
    TestHost host;
    host.m_nLanguage = 1;
    CKVZSetDoc doc(ctx, host);
    doc.m_pInfoSetting->m_nComProtocol = 0;
    const QStringList lines = linesOf(doc);
    ui::setHooks(previous);

    // The label comes from the hook and the value from the language of the host, so the two mix in
    // one line.
    EXPECT_EQ(section(lines, QStringLiteral("[COM]")).value(0), QStringLiteral("İşlev = PASIF"));
    EXPECT_TRUE(lines.contains(QStringLiteral("[DNP-Ğ]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("*    Giriş ")));
    // One text serves both the heading and, with the number added, each input line.
    EXPECT_TRUE(lines.contains(QStringLiteral("Giriş1 = BAGLI_DEGIL")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Trip Pulse = 5.0 [sec]")));
}

TEST(SettingReport, FourGroupModelBlocksAndDropDelays)
{
    for (const char* firmware : {"1.1", "1.2"}) {
        SCOPED_TRACE(firmware);
        ModelContext ctx = modelOf(42, kOption);
        ctx.m_strFirmwareVersion = QLatin1String(firmware);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // Outputs, LEDs and user logic share one array in that order: five outputs take indexes 0
        // to 4, so index 5 is LED1, whose section is checked below.
        doc.m_pInfoEasylogic->m_arrContOut[5].nResetType = 1;
        doc.m_pInfoEasylogic->m_arrContOut[5].nResetInput = 3;
        // Pickups of 1.0 to 4.0 make a group that prints the values of another one visible.
        for (int g = 0; g < 4; ++g)
            doc.m_apInfoProtectionGroup[size_t(g)]->m_arrIOCR[0].m_dPickup = 1.0 + g;
        const QStringList lines = linesOf(doc);
        const QString text = lines.join(u'\n');

        for (int g = 1; g <= 4; ++g) {
            const qsizetype at = lines.indexOf(QStringLiteral("*    PROTECTION #%1").arg(g));
            ASSERT_GE(at, 0) << g;
            // Each group repeats the same section names, so the search starts at the heading of
            // the group; without mid() group 1 would be found all four times.
            EXPECT_EQ(section(lines.mid(at), QStringLiteral("[IOC1(50_1)]")).value(1),
                      QStringLiteral("Pickup = %1.00 [A]").arg(g));
        }
        // Firmware decides whether the delay is printed: twelve lines at 1.2, none at 1.1.
        EXPECT_EQ(text.count(QStringLiteral("Drop Delay")), QLatin1String(firmware) == "1.2" ? 12 : 0);
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^Contact In\\d = "))).size(), 7);
        EXPECT_TRUE(lines.contains(QStringLiteral("[COM1]")));
        EXPECT_TRUE(lines.contains(QStringLiteral("[COM2]")));
        EXPECT_TRUE(lines.contains(QStringLiteral("*    Contact Output & LED & User Logic")));
        QStringList blocks = lines.filter(QRegularExpression(QStringLiteral("^\\[(Contact Output|LED|User Logic)\\d\\]$")));
        // Five outputs, six LEDs and four user logic blocks make 15, so the kinds begin at
        // positions 0, 5 and 11.
        EXPECT_EQ(blocks.size(), 15);
        EXPECT_EQ(blocks.value(0), QStringLiteral("[Contact Output1]"));
        EXPECT_EQ(blocks.value(5), QStringLiteral("[LED1]"));
        EXPECT_EQ(blocks.value(11), QStringLiteral("[User Logic1]"));
        EXPECT_EQ(blocks.value(14), QStringLiteral("[User Logic4]"));
        // A manual reset names its input in place of the delay.
        const QStringList led1 = section(lines, QStringLiteral("[LED1]"));
        EXPECT_EQ(led1.value(9), QStringLiteral("Reset Type = MANUAL"));
        EXPECT_TRUE(led1.value(10).startsWith(QStringLiteral("Setting Input = ")));
        EXPECT_EQ(led1.size(), 11);
    }
}

TEST(SettingReport, FrequencyOneUndercurrentWording)
{
    // The wording changes only when option and firmware both fit: the second case misses the
    // firmware by one step, the third has another option.
    const struct {
        const char* option;
        const char* firmware;
        bool under;
    } cases[] = {{"L0E1T2D1P2O0", "4.21", true}, {"L0E1T2D1P2O0", "4.20", false},
                 {"L0E1T2D1P1O0", "4.21", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << c.firmware);
        ModelContext ctx = modelOf(27, QLatin1String(c.option));
        ctx.m_strFirmwareVersion = QLatin1String(c.firmware);
        // Added before the document is built, so that the report has both sections to compare.
        ctx.m_arrProtectionElements << QStringLiteral("FREQ1") << QStringLiteral("FREQ2");
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        const QStringList lines = linesOf(doc);
        const QStringList f1 = section(lines, QStringLiteral("[FREQ1 / 81_1]"));
        const QStringList f2 = section(lines, QStringLiteral("[FREQ2 / 81_2]"));
        ASSERT_EQ(f1.size(), 11);
        ASSERT_EQ(f2.size(), 11);
        const QString word = c.under ? QStringLiteral("Undercurrent") : QStringLiteral("Overcurrent");
        EXPECT_TRUE(f1[3].startsWith(word + QStringLiteral(" Pickup = "))) << f1[3].toStdString();
        EXPECT_TRUE(f1[8].startsWith(word + QStringLiteral(" Block = ")));
        // The second frequency element says Overcurrent in every case, including the one where the
        // first changes.
        EXPECT_TRUE(f2[3].startsWith(QStringLiteral("Overcurrent Pickup = ")));
        EXPECT_TRUE(f2[8].startsWith(QStringLiteral("Overcurrent Block = ")));
    }
}

TEST(SettingReport, VanteEndsAfterItsOutputsAndChecksVoltSumByFirmware)
{
    // The VI CHECK lines are there at 1.29 and gone at 1.3, so 1.3 has to rank as the later
    // firmware. Comparing the parts as whole numbers, 29 against 3, would put them the other way
    // round.
    for (const char* firmware : {"1.29", "1.3"}) {
        SCOPED_TRACE(firmware);
        ModelContext ctx = modelOf(44, kOption);
        ctx.m_strFirmwareVersion = QLatin1String(firmware);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        const QStringList lines = linesOf(doc);
        EXPECT_EQ(lines.value(1), QStringLiteral("*   Setting"));
        const QStringList headers = lines.filter(QRegularExpression(QStringLiteral("^\\[")));
        // Compares the full list, so an extra section, a missing one or a different order fails.
        EXPECT_EQ(headers, (QStringList{"[RTC]", "[COM]", "[TCP/IP]", "[ASYNC BLOCK]", "[Contact Output1]",
                                        "[Contact Output2]", "[Contact Output3]"}));
        EXPECT_EQ(section(lines, QStringLiteral("[COM]")).size(), 2);
        const bool vi = QLatin1String(firmware) == "1.29";
        EXPECT_EQ(section(lines, QStringLiteral("[ASYNC BLOCK]")).filter(QStringLiteral("VI CHECK")).size(),
                  vi ? 2 : 0);
        // Nothing may follow the last output; the element after this line is the empty one left by
        // the final CR LF.
        EXPECT_EQ(lines.value(lines.size() - 2), QStringLiteral("CONNECT = ASYNC_BLK"));
        EXPECT_FALSE(lines.contains(QStringLiteral("*    Contact In ")));
    }
}

TEST(SettingReport, PickupScalingOfTheI6Models)
{
    // The pickup held is 1.0 in each case. Code 47 with ct 5 prints it times five for both
    // elements, code 46 only for IOC and not for UC, and code 8 for neither. Code 10 prints
    // multiples of In instead of amperes.
    const struct {
        int code;
        int ct;
        const char* ioc;
        const char* uc;
    } cases[] = {
        {46, 5, "Pickup = 5.00 [A]", "Pickup = 1.00 [A]"},
        {46, 0, "Pickup = 1.00 [A]", "Pickup = 1.00 [A]"},
        {47, 5, "Pickup = 5.00 [A]", "Pickup = 5.00 [A]"},
        {8, 0, "Pickup = 1.00 [A]", "Pickup = 1.00 [A]"},
        {10, 0, "Pickup = 1.00 [*In]", "Pickup = 1.00 [*In]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ct);
        ModelContext ctx = modelOf(c.code, kOption);
        ctx.m_nCtSecondary = c.ct;
        // Not every model lists this element, and its section is needed for the comparison below.
        // It is added only if absent, so it does not stand in the list twice.
        if (ctx.IndexOfProtectionElement(QStringLiteral("UCR")) < 0)
            ctx.m_arrProtectionElements << QStringLiteral("UCR");
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // A model holds its protection settings either in one block or in several groups. The
        // first group is enough, because section() finds the first match in the report.
        CInfoProtection* p = doc.m_pInfoProtection ? doc.m_pInfoProtection.get()
                                                   : doc.m_apInfoProtectionGroup[0].get();
        p->m_arrIOCR[0].m_dPickup = 1.0;
        p->m_UCR.m_dPickup = 1.0;
        const QStringList lines = linesOf(doc);
        EXPECT_EQ(section(lines, QStringLiteral("[IOC1(50_1)]")).value(1), QLatin1String(c.ioc));
        EXPECT_EQ(section(lines, QStringLiteral("[UC(37)]")).value(1), QLatin1String(c.uc));
    }
}

TEST(SettingReport, DualFeederBlocks)
{
    ModelContext ctx = modelOf(38, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    CInfoProtection& p = *doc.m_pInfoProtection;
    // Each feeder has its own inrush entry; the signals 1 and 2 tell them apart in the report.
    p.m_arrINRUSH[0].m_nBlock = 1;
    p.m_arrINRUSH[1].m_nBlock = 2;
    // The IOC entries of both feeders lie in one array, two for each, so index 2 is the first of
    // feeder 2 and prints there as IOC1.
    p.m_arrIOCR[2].m_dPickup = 3.25;
    const QStringList lines = linesOf(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("*    Contact Output &  ")));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\[(Contact Output|LED)\\d\\]$"))).size(), 5);
    const qsizetype f1 = lines.indexOf(QStringLiteral("*    PROTECTION_F1 "));
    const qsizetype f2 = lines.indexOf(QStringLiteral("*    PROTECTION_F2 "));
    ASSERT_GE(f1, 0);
    ASSERT_GT(f2, f1);
    // Runs to the end of the report, so the list of headers below also shows that no section
    // follows those of feeder 2.
    const QStringList feeder2 = lines.mid(f2);
    QStringList signalNames;
    ASSERT_TRUE(doc.GetSignalList(signalNames));
    // The expected names come from the document's own signal list, indexed by the stored number.
    EXPECT_EQ(section(lines.mid(f1), QStringLiteral("[INRUSH]")).value(4), QStringLiteral("Block = ") + signalNames[1]);
    EXPECT_EQ(section(feeder2, QStringLiteral("[INRUSH]")).value(4), QStringLiteral("Block = ") + signalNames[2]);
    EXPECT_EQ(section(feeder2, QStringLiteral("[IOC1(50_1)]")).value(1), QStringLiteral("Pickup = 3.25 [A]"));
    const QStringList headers = feeder2.filter(QRegularExpression(QStringLiteral("^\\[")));
    EXPECT_EQ(headers, (QStringList{"[IOC1(50_1)]", "[IOC2(50_2)]", "[TOC(51)]", "[IOCG1(50N_1)]", "[IOCG2(50N_2)]",
                                    "[TOCG(51N)]", "[NSOC(46)]", "[INRUSH]"}));
    EXPECT_EQ(section(feeder2, QStringLiteral("[TOC(51)]")).size(), 5);
}

// Values beyond their tables and signal numbers beyond the list print as numbers.
TEST(SettingReport, ValuesWithoutTextPrintTheirNumber)
{
    ModelContext ctx = modelOf(42, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    // Zero is an ordinary number, yet the second port has no text for it, so it prints as 0.
    doc.m_pInfoSetting->m_nCom2Protocol = 0;
    doc.m_pInfoSetting->m_nComBaudRate = 99;
    doc.m_pInfoSetting->m_nWaveformTrigSource = 100000;
    // A negative number must be caught as well as one beyond the end, before it is used as an
    // index into the signal list.
    doc.m_pInfoEasylogic->m_anContactIn[0] = -1;
    const QStringList lines = linesOf(doc);
    EXPECT_EQ(section(lines, QStringLiteral("[COM2]")).value(3), QStringLiteral("Protocol = 0"));
    EXPECT_EQ(section(lines, QStringLiteral("[COM1]")).value(2), QStringLiteral("BPS = 99 [bps]"));
    EXPECT_EQ(section(lines, QStringLiteral("[Waveform]")).value(2), QStringLiteral("Trigger Source = 100000"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Contact In1 = -1")));
}

TEST(SettingReport, GenerateReplacesTheFileOrReportsTheFailure)
{
    UiRecorder ui;
    QTemporaryDir dir;
    ModelContext ctx = modelOf(14, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    const QString path = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(writeFile(path, "old content that is longer than nothing"));
    ASSERT_TRUE(CReportGenerator(&doc).Generate(path));
    // The file holds the new report and nothing of the old content.
    EXPECT_EQ(fileBytes(path), CReportGenerator(&doc).Text());
    EXPECT_TRUE(ui.boxes().empty());

    // A folder that does not exist, and a folder that cannot be written.
    EXPECT_FALSE(CReportGenerator(&doc).Generate(dir.filePath(QStringLiteral("none/r.txt"))));
    // The failure is told in one box, besides the false that Generate() returns.
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("File Open Error"));
    EXPECT_EQ(ui.boxes()[0].icon, ui::Icon::Stop);

    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    const QString kept = locked + QStringLiteral("/r.txt");
    ASSERT_TRUE(writeFile(kept, "kept"));
    // Only the folder is locked; the file in it stays writable. Generate() is still expected to
    // fail, so it has to need a new file in that folder and must not write into the old one, whose
    // content has to survive.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some accounts, such as root, may write despite the mode. The probe detects this and the
    // check is skipped, as the report would then be written.
    if (QFile f(locked + QStringLiteral("/probe")); f.open(QIODevice::WriteOnly)) {
        f.remove();   // running with rights that ignore the mode
    } else {
        EXPECT_FALSE(CReportGenerator(&doc).Generate(kept));
        EXPECT_EQ(ui.boxes().size(), 2u);
        EXPECT_EQ(fileBytes(kept), QByteArray("kept"));
    }
    // The folder is made writable again so that the temporary directory can be removed with its
    // content.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Numbers print as the C library prints them: an exact binary half goes to
// the even digit; a value that is not finite prints the marker.
TEST(SettingReport, NumbersRoundAsTheCLibraryAndMarkWhatIsNotANumber)
{
    // 0.125 and 0.375 are exact halves at the second decimal and go to the even digits, 0.12 and
    // 0.38. The double nearest to 1.005 lies just below it and prints 1.00. The value 3.4e38 is
    // finite, yet it gets the marker too, so the limit lies at or below it.
    const struct {
        double pickup;
        const char* line;
    } cases[] = {
        {0.125, "Pickup = 0.12 [A]"},
        {0.375, "Pickup = 0.38 [A]"},
        {1.005, "Pickup = 1.00 [A]"},
        {std::numeric_limits<double>::quiet_NaN(), "Pickup = ---- [A]"},
        {-std::numeric_limits<double>::infinity(), "Pickup = ---- [A]"},
        {3.4e38, "Pickup = ---- [A]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickup);
        ModelContext ctx = modelOf(38, kOption);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        doc.m_pInfoProtection->m_arrIOCR[0].m_dPickup = c.pickup;
        EXPECT_EQ(section(linesOf(doc), QStringLiteral("[IOC1(50_1)]")).value(1), QLatin1String(c.line));
    }
}
