/*
 * Pins the byte layout of setting files and how it is recognised on reading, down to single
 * offsets and lengths. Most tests build a model with modelOf, fill its value blocks and write them
 * with settingfile::Write into a buffer or CKVZSetDoc::OnSaveDocument into a temporary file, then
 * read the bytes back and compare model fields and blockValues. Files of older tools are assembled
 * by hand, because there the header size follows from version text, file length and year. Writing
 * and reading must agree on the header size: a shift of a few bytes would turn all later values
 * into other numbers. The last test checks that a refused file leaves document, model and
 * connection untouched.
 */
#include "document/DocTestSupport.h"
#include "common/Archive.h"
#include "common/TextIds.h"
#include "model/KVZSetDoc.h"
#include "model/SettingFile.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>

namespace {

// Six pairs of a letter and a digit, twelve characters in all, which exactly fill the option field
// at bytes 4 to 15. The model keeps single pairs too, for example "E1" in m_strOptionE.
const QString kOption = QStringLiteral("L0E1T2D1P0O1");
const QString kPlainOption = QStringLiteral("L0E0T0D0P0O0");

// Noon in the middle of the year, so that no time zone offset can move the result into a
// neighbouring year.
qint64 secsAt(int year)
{
    return QDateTime(QDate(year, 6, 1), QTime(12, 0)).toSecsSinceEpoch();
}

// Date field of a file written today (or just before midnight).
bool isSaveDate(const QByteArray& field)
{
    // Today is taken after the save, so a file saved just before midnight carries yesterday's
    // date; both are accepted.
    const QDate today = QDate::currentDate();
    for (const QDate& d : {today, today.addDays(-1)})
        if (field == d.toString(QStringLiteral("yyyyMMdd")).toLatin1())
            return true;
    return false;
}

// Masks bytes 24 to 31, the save date, so that two saves on either side of midnight still compare
// equal. Input shorter than 32 bytes has no complete date field and comes back unchanged.
QByteArray withoutDate(QByteArray bytes)
{
    if (bytes.size() >= 32)
        bytes.replace(24, 8, "########");
    return bytes;
}

TEST(SettingFile, CompareVersion)
{
    struct Case {
        const char* minimum;
        const char* version;
        bool atLeast;
    };
    const Case cases[] = {
        {"1.3.0", "1.5.0", true},
        {"1.2.19", "1.5.0", true},
        {"1.3.0", "1.3", false},      // fewer components: not yet
        {"1.3.0", "1.3.0", true},
        {"1.9.0", "1.10.0", true},    // numbers, not texts
        {"1.10", "1.9", false},
        {"1.3.3", "1.3.3.1", true},   // an extra component is newer
        {"1.3.3", "1.3.3.0", true},
        {"1.3.3", "1.3.2.9", false},
        {"1.3.2", "1.3.10", true},
        {"1.3.0", "1.2", false},
        {"1.3.0", "13", false},       // shorter than 3 characters
        {"", "1.5.0", false},
        {"130", "1.5.0", false},      // minimum without '.'
        {"1.3.0", "1.x.0", false},    // not a version
        {"1.3.0", "1..0", false},
        {"1.3.0", "\xff\xfe\x01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settingfile::CompareVersion(QString::fromLatin1(c.minimum),
                                              QString::fromLatin1(c.version)),
                  c.atLeast)
            << c.minimum << " vs " << c.version;
}

TEST(SettingFile, HeaderOfTheCurrentVersion)
{
    // The tests build their expected bytes by hand instead of reading them back, because a writer
    // and reader that were wrong in the same way would still agree with each other.
    UiRecorder ui;
    QTemporaryDir dir;
    ModelContext ctx = modelOf(6, kOption);
    ctx.m_strFirmwareVersion = QStringLiteral("2.06");
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    doc.m_pInfoSetting->m_arrContOut[0].nLogicType = 0x01020304;
    const QString path = dir.filePath(QStringLiteral("h.vxs"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray b = fileBytes(path);

    // Numbers are stored with the low byte first, so device code 6 is 06 00 00 00.
    EXPECT_EQ(b.mid(0, 4), QByteArray::fromHex("06000000"));
    EXPECT_EQ(b.mid(4, 12), QByteArray("L0E1T2D1P0O1"));
    // The text "1.5.0" followed by three zero bytes, which pad it to the fixed eight bytes of the
    // version field.
    EXPECT_EQ(b.mid(16, 8), QByteArray::fromHex("312E352E30000000"));
    EXPECT_TRUE(isSaveDate(b.mid(24, 8))) << b.mid(24, 8).constData();
    // The firmware text "2.06" takes its four bytes completely, with no terminating zero.
    EXPECT_EQ(b.mid(32, 4), QByteArray::fromHex("322E3036"));
    // Four 32-bit flags with the values 0, 1, 0 and 1. They complete the header: 36 + 16 = 52.
    EXPECT_EQ(b.mid(36, 16), QByteArray::fromHex("00000000010000000000000001000000"));
    // The two value blocks follow the header directly and end the file, with no padding or
    // trailer.
    EXPECT_EQ(b.size(), 52 + doc.m_pInfoSetting->SerializedSize() +
                            doc.m_pInfoProtection->SerializedSize());
    // The values start at 52 with the system block's first entry.
    const auto& first = doc.m_pInfoSetting->entries().front();
    // BoundField gives an untyped pointer, so the cast to int below is valid only for an entry
    // that is not a double.
    ASSERT_FALSE(first->IsDouble());
    const int firstValue = *static_cast<const int*>(first->BoundField());
    QByteArray expected(4, '\0');
    putI32(expected, 0, firstValue);
    EXPECT_EQ(b.mid(52, 4), expected);
}

TEST(SettingFile, TheDisplayLanguageNeverReachesTheHeader)
{
    // A language table whose version text differs from the built-in one.
    UiRecorder ui;
    // Starts from a copy of the installed hooks and replaces the text lookup alone, so the other
    // hooks go on working. The version text gets commas here, which would make the header
    // unreadable as a version if the translated text were stored.
    ui::Hooks h = ui::hooks();
    h.text = [](int id) { return id == txt::ProgramVersion.id ? QStringLiteral("1,5,0") : QString(); };
    ui::setHooks(h);
    EXPECT_EQ(settingfile::ToolVersion(), QStringLiteral("1.5.0"));

    QTemporaryDir dir;
    ModelContext ctx = modelOf(6, kOption);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    fillBlocks(doc);
    const QString path = dir.filePath(QStringLiteral("tr.vxs"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray b = fileBytes(path);
    // The length 8 has to be given, since a QByteArray built from a plain literal would stop at
    // the first zero byte.
    EXPECT_EQ(b.mid(16, 8), QByteArray("1.5.0\0\0\0", 8));
    // 52 header bytes and 1000 bytes of values for this model.
    EXPECT_EQ(b.size(), 1052);

    // The receiving document starts as another model, code 22, so the check for code 6 proves that
    // the code comes from the file and is not left over.
    ModelContext other = modelOf(22, kOption);
    TestHost otherHost;
    CKVZSetDoc reopened(other, otherHost);
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(other.m_nDeviceCode, 6);
    EXPECT_EQ(blockValues(reopened), blockValues(doc));
}

// For code 46 one more byte follows the 52 header bytes and moves the values to 53. It holds 1 for
// a secondary current of 5 and 0 for 0; the reader turns it back into the 5 A or 1 A rating.
TEST(SettingFile, I6ModelsCarryTheCtByte)
{
    QTemporaryDir dir;
    for (int ct : {0, 5}) {
        SCOPED_TRACE(ct);
        ModelContext ctx = modelOf(46, kOption);
        ctx.m_nCtSecondary = ct;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        const QString path = dir.filePath(QStringLiteral("ct%1.vxs").arg(ct));
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const QByteArray b = fileBytes(path);
        EXPECT_EQ(b.at(52), ct ? 1 : 0);
        EXPECT_EQ(b.size(), 53 + doc.m_pInfoSetting->SerializedSize() +
                                doc.m_pInfoProtection->SerializedSize());
        const settingfile::ReadResult r = settingfile::Read(b, 2020, ModelContext{}, false);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.valuesOffset, 53);
        EXPECT_EQ(r.model.IsRated5A(), ct != 0);
        EXPECT_EQ(r.model.IsRated1A(), ct == 0);
    }
}

// The header grows with the tool version passed to Write: 4 bytes of device code, plus 12 of
// option code is 16, plus 8 of version and 8 of date is 32, plus 4 of firmware is 36, plus 16 of
// flags is 52. A field added to the writer needs the same gate in the reader, or files of that
// version shift.
TEST(SettingFile, HeaderGatesFollowTheToolVersion)
{
    struct Case {
        const char* tool;
        qint64 header;
    };
    const Case cases[] = {{"1.2.18", 4}, {"1.2.19", 16}, {"1.3.1", 32}, {"1.3.2", 36}, {"1.5.0", 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        ModelContext ctx = modelOf(18, kPlainOption);
        ctx.m_strFirmwareVersion = QStringLiteral("2.10");
        InfoBlocks blocks = model::CreateInfoBlocks(ctx);
        fillBlocks(blocks);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        Archive ar(&out, Archive::Store);
        settingfile::Write(ar, ctx, blocks, QString::fromLatin1(c.tool), QDate(2011, 2, 3));
        const QByteArray b = out.data();
        const qint64 values = blocks.m_pInfoSetting->SerializedSize() +
                              blocks.m_pInfoProtection->SerializedSize();
        // The value blocks have the same size at each version in the table; only the header in
        // front of them changes.
        EXPECT_EQ(b.size(), c.header + values);
        if (c.header >= 32) {
            EXPECT_EQ(b.mid(24, 8), QByteArray("20110203"));
        }

        // What an older tool wrote reads back with its own layout.
        const settingfile::ReadResult r = settingfile::Read(b, 2020, ModelContext{}, false);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.valuesOffset, c.header);
        EXPECT_EQ(blockValues(r.blocks), blockValues(blocks));
        // Only a header of 36 bytes or more stores the firmware 2.10 set above. The 32-byte header
        // of 1.3.1 gives 1.09 on reading, and the shorter ones give 2.0.
        EXPECT_EQ(r.model.m_strFirmwareVersion,
                  c.header >= 36 ? QStringLiteral("2.10")
                                 : (c.header == 32 ? QStringLiteral("1.09") : QStringLiteral("2.0")));
    }
}

TEST(SettingFile, UnconvertibleDateIsWrittenAsZeros)
{
    ModelContext ctx = modelOf(44, kOption);
    InfoBlocks blocks = model::CreateInfoBlocks(ctx);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    // A default QDate is invalid and has no text form. The field must still take its eight bytes,
    // filled with the digit '0' and not with zero bytes, so that what follows stays in place.
    settingfile::Write(ar, ctx, blocks, QStringLiteral("1.5.0"), QDate());
    EXPECT_EQ(out.data().mid(24, 8), QByteArray("00000000"));
}

// One model variant to save and reopen. The table fills it by position, so the order of the fields
// matters; trailing fields left out keep the defaults given here.
struct RoundTrip {
    int code;
    QString option;
    QString firmware = QStringLiteral("2.0");
    bool tocr = false, dnp = true, ft = false, sgrDouble = true;
    int ct = 5;
};

// One trip for each device code with the default flags, then ten variants that change option code,
// firmware, flags or current rating.
std::vector<RoundTrip> roundTrips()
{
    std::vector<RoundTrip> trips;
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        trips.push_back({code, kOption});
    auto add = [&](RoundTrip t) { trips.push_back(t); };
    add({26, QStringLiteral("L1E0T2D1P1O0")});
    add({27, QStringLiteral("L0E1T2D1P2O1"), QStringLiteral("4.21")});
    add({6, QStringLiteral("L1E0T2D1P1O0")});
    add({6, QString(), QStringLiteral("2.0"), true});
    add({3, QString(), QStringLiteral("2.0"), true, true, false, false});
    add({23, kPlainOption, QStringLiteral("2.06"), false, true, false, false});
    add({30, kPlainOption, QStringLiteral("2.0"), false, false, true});
    add({42, kOption, QStringLiteral("1.1"), false, false});
    add({47, kOption, QStringLiteral("1.3"), false, true, false, true, 0});
    add({40, kOption, QStringLiteral("1.1")});
    return trips;
}

// Saves a document, opens it into a default model and saves that again. The first half shows that
// the file alone restores the model, the second that nothing was lost on the way.
TEST(SettingFile, RoundTripForEveryModel)
{
    UiRecorder ui;
    QTemporaryDir dir;
    int n = 0;
    for (const RoundTrip& t : roundTrips()) {
        SCOPED_TRACE(testing::Message() << "code " << t.code << " option "
                                        << t.option.toStdString() << " fw "
                                        << t.firmware.toStdString());
        ModelContext ctx = modelOf(t.code, t.option);
        ctx.m_strFirmwareVersion = t.firmware;
        ctx.m_bHasTocrResetType = t.tocr;
        ctx.m_bHasDnpLinkSettings = t.dnp;
        ctx.m_bHasFrequencyTracking = t.ft;
        ctx.m_bSgrCurrentAsDouble = t.sgrDouble;
        ctx.m_nCtSecondary = t.ct;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        fillBlocks(doc, t.code + 7);
        const QString first = dir.filePath(QStringLiteral("f%1.vxs").arg(++n));
        ASSERT_TRUE(doc.OnSaveDocument(first));

        ModelContext ctx2;
        TestHost host2;
        CKVZSetDoc doc2(ctx2, host2);
        ASSERT_TRUE(doc2.OnOpenDocument(first));
        EXPECT_EQ(ctx2.m_nDeviceCode, t.code);
        EXPECT_EQ(ctx2.m_strOptionCode, t.option);
        EXPECT_EQ(ctx2.m_strOptionE, ctx.m_strOptionE);
        EXPECT_EQ(ctx2.m_strOptionP, ctx.m_strOptionP);
        EXPECT_EQ(ctx2.m_strOptionO, ctx.m_strOptionO);
        EXPECT_EQ(ctx2.m_strFirmwareVersion, t.firmware);
        EXPECT_EQ(ctx2.m_strFamilyKey, ctx.m_strFamilyKey);
        EXPECT_EQ(ctx2.m_arrProtectionElements, ctx.m_arrProtectionElements);
        EXPECT_EQ(ctx2.m_bHasTocrResetType, t.tocr);
        EXPECT_EQ(ctx2.m_bHasDnpLinkSettings, t.dnp);
        EXPECT_EQ(ctx2.m_bHasFrequencyTracking, t.ft);
        EXPECT_EQ(ctx2.m_bSgrCurrentAsDouble, t.sgrDouble);
        // The ratings are compared and not m_nCtSecondary itself, since the file of a model with
        // the CT byte records just a 0 or 1.
        EXPECT_EQ(ctx2.IsRated5A(), ctx.IsRated5A());
        EXPECT_EQ(host2.GetFileFirmwareVersion(), t.firmware);
        EXPECT_EQ(blockValues(doc2), blockValues(doc));

        const QString second = dir.filePath(QStringLiteral("s%1.vxs").arg(n));
        ASSERT_TRUE(doc2.OnSaveDocument(second));
        const QByteArray a = fileBytes(first);
        const QByteArray b = fileBytes(second);
        EXPECT_TRUE(isSaveDate(b.mid(24, 8)));
        // A setting that the reader dropped or replaced by a default shows up here as a differing
        // byte, even if none of the checks above names it.
        EXPECT_EQ(withoutDate(a), withoutDate(b));
    }
    // Boxes are collected over all trips, so a single warning during any save or open fails the
    // test.
    EXPECT_TRUE(ui.boxes().empty());
}

// Our own files read back whatever their layout, also where their length
// equals one that an older version's file had.
TEST(SettingFile, OwnFilesOfEveryLayoutReadBack)
{
    const QString options[] = {kOption, kPlainOption, QString(), QStringLiteral("L0E0T2D1P1O1"),
                               QStringLiteral("L0E1T2D1P2O0")};
    // Runs each code with five option codes and all sixteen flag combinations, 80 files per code.
    // Many lengths occur this way, including some that older layouts had, so the reader must go by
    // the version text before it looks at the length.
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        for (const QString& option : options)
            for (int flags = 0; flags < 16; ++flags) {
                SCOPED_TRACE(testing::Message() << "code " << code << " option "
                                                << option.toStdString() << " flags " << flags);
                ModelContext ctx = modelOf(code, option);
                // Each flag is one bit of the counter, and any nonzero result becomes true. For
                // example, flags 10 is 2 + 8: DNP link settings and SGR current as double are on,
                // the other two are off.
                ctx.m_bHasTocrResetType = flags & 1;
                ctx.m_bHasDnpLinkSettings = flags & 2;
                ctx.m_bHasFrequencyTracking = flags & 4;
                ctx.m_bSgrCurrentAsDouble = flags & 8;
                const InfoBlocks blocks = model::CreateInfoBlocks(ctx);
                fillBlocks(blocks, code + flags);
                QBuffer out;
                out.open(QIODevice::WriteOnly);
                Archive ar(&out, Archive::Store);
                settingfile::Write(ar, ctx, blocks, QStringLiteral("1.5.0"), QDate(2015, 5, 5));
                const settingfile::ReadResult r =
                    settingfile::Read(out.data(), 2015, ModelContext{}, false);
                ASSERT_TRUE(r.ok()) << r.error.toStdString();
                EXPECT_EQ(r.model.m_bHasTocrResetType, ctx.m_bHasTocrResetType);
                EXPECT_EQ(r.model.m_bSgrCurrentAsDouble, ctx.m_bSgrCurrentAsDouble);
                EXPECT_EQ(r.model.m_strOptionE, ctx.m_strOptionE);
                EXPECT_EQ(blockValues(r.blocks), blockValues(blocks));
            }
}

TEST(SettingFile, CurrentFileOfAnOldNevaLengthKeepsItsDate)
{
    // 52 header bytes and 1040 of values: the length of the old NEVA files
    // that had no date.
    ModelContext ctx = modelOf(23, kPlainOption);
    ctx.m_bSgrCurrentAsDouble = false;
    const InfoBlocks blocks = model::CreateInfoBlocks(ctx);
    fillBlocks(blocks);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    settingfile::Write(ar, ctx, blocks, QStringLiteral("1.5.0"), QDate(2015, 5, 5));
    // Fixes the collision this test depends on. If the value blocks change size, the file no
    // longer has the old length and the test would pass without testing anything.
    ASSERT_EQ(out.data().size(), 1092);
    const settingfile::ReadResult r = settingfile::Read(out.data(), 2015, ModelContext{}, false);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // LegacyLayouts has a NEVA file of the same 1092 bytes whose version text is 1.3.0 and whose
    // values start at 24. Here the text 1.5.0 must win over the length and keep the start at 52.
    EXPECT_EQ(r.valuesOffset, 52);
    EXPECT_EQ(blockValues(r.blocks), blockValues(blocks));
}

// Files of older tool versions, recognised by their version text or, without
// one, their length.
struct Legacy {
    const char* what;
    int code;
    QString option;       // empty: the file has none
    const char* version;  // empty: written before 1.3.0
    // Length of the whole file, header included. Without a version text it is the main clue to the
    // layout.
    int length;
    // Year handed to Read as the age of the file.
    int year;
    // Where the values must be found to start, which is also the header size. The loop uses it to
    // decide which header fields the file gets.
    qint64 offset;
    bool tocr, dnp, ft, sgrDouble;
    const char* optionE;
};

// Taking the offset from the length shows what differs between the rows. The four TOVL files all
// hold 952 bytes of values (956 - 4, 968 - 16, 984 - 32, 988 - 36), so only their header grew.
// RUNA C3 has 880 bytes in the files of 896 and 884 but 876 in the one of 892, and the missing
// four go with the TOCR flag being off.
TEST(SettingFile, LegacyLayouts)
{
    const QString none;
    // Two kinds of row are easy to break. "code 5, 856" has no option code, yet its values start
    // at 16. The NEVA rows expect E1 even where the option code says E0 or the year is 2009, so
    // there the length outweighs both.
    const Legacy cases[] = {
        {"TOVA 1A, 716", 0, none, "", 716, 2010, 4, true, true, false, true, ""},
        {"TOVA 5A, 716", 1, none, "", 716, 2010, 4, true, true, false, true, ""},
        {"code 3, 784", 3, none, "", 784, 2010, 4, true, true, false, false, ""},
        {"code 3, 816 of 1.3.0", 3, kPlainOption, "1.3.0", 816, 2010, 32, true, true, false, true, "E0"},
        {"RUNA C3, 896", 7, kPlainOption, "", 896, 2010, 16, true, true, false, true, "E0"},
        {"RUNA C3, 884", 7, none, "", 884, 2010, 4, true, true, false, true, ""},
        {"RUNAIR C3, 884", 11, none, "", 884, 2010, 4, true, true, false, true, ""},
        {"RUNA C3, 892", 7, kPlainOption, "", 892, 2010, 16, false, true, false, true, "E0"},
        {"RUNA C2, 908", 6, none, "", 908, 2010, 4, false, true, false, true, ""},
        {"NEVA, 1084", 22, kPlainOption, "", 1084, 2010, 16, false, true, false, false, "E1"},
        {"NEVA, 1072", 22, none, "", 1072, 2009, 4, false, true, false, false, "E1"},
        {"NEVA, 1092 of 1.3.0", 22, kPlainOption, "1.3.0", 1092, 2010, 24, false, true, false, false, "E1"},
        {"MIRA, 1040", 14, kPlainOption, "", 1040, 2010, 16, false, true, false, true, "E1"},
        {"MIRA of 2009", 14, none, "", 980, 2009, 4, false, true, false, true, ""},
        {"code 5, 856", 5, none, "", 856, 2010, 16, false, true, false, true, ""},
        {"code 4, 844", 4, none, "", 844, 2010, 4, false, true, true, true, ""},
        {"TOVL, 956", 30, none, "", 956, 2010, 4, false, true, true, true, ""},
        {"TOVL, 968", 30, kPlainOption, "", 968, 2010, 16, false, true, true, true, "E0"},
        {"TOVL, 984 of 1.3.0", 30, kPlainOption, "1.3.0", 984, 2010, 32, false, true, true, true, "E0"},
        {"TOVL, 988 of 1.3.2", 30, kPlainOption, "1.3.2", 988, 2010, 36, false, true, true, true, "E0"},
    };
    for (const Legacy& c : cases) {
        SCOPED_TRACE(c.what);
        // The file starts as zeros, and only the header fields that its layout has are filled in.
        QByteArray b(c.length, '\0');
        putI32(b, 0, c.code);
        if (!c.option.isEmpty())
            b.replace(4, 12, c.option.toLatin1());
        const QByteArray version(c.version);
        if (!version.isEmpty()) {
            b.replace(16, version.size(), version);
            // With an offset of 24 the values begin right behind the version, so a date written
            // there would overwrite the first two of them.
            if (c.offset >= 32)
                b.replace(24, 8, "20090101");
            if (c.offset >= 36)
                b.replace(32, 4, "2.06");
        }
        settingfile::ReadResult r = settingfile::Read(b, c.year, ModelContext{}, false);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.valuesOffset, c.offset);
        EXPECT_EQ(r.model.m_bHasTocrResetType, c.tocr);
        EXPECT_EQ(r.model.m_bHasDnpLinkSettings, c.dnp);
        EXPECT_EQ(r.model.m_bHasFrequencyTracking, c.ft);
        EXPECT_EQ(r.model.m_bSgrCurrentAsDouble, c.sgrDouble);
        EXPECT_EQ(r.model.m_strOptionE, QString::fromLatin1(c.optionE));
        EXPECT_EQ(r.hasOptionCode, !c.option.isEmpty());

        // The first value is taken from the offset found.
        const auto& first = r.blocks.m_pInfoSetting->entries().front();
        ASSERT_FALSE(first->IsDouble());
        // The rest of the value area is zero, so 4321 arrives in the first entry only if the
        // values are really read from the reported offset.
        putI32(b, int(c.offset), 4321);
        r = settingfile::Read(b, c.year, ModelContext{}, false);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(*static_cast<const int*>(r.blocks.m_pInfoSetting->entries().front()->BoundField()),
                  4321);
    }
}

TEST(SettingFile, ShortLegacyFileIsRefusedNotHalfRead)
{
    // Values from offset 4, but far fewer than the model has.
    QByteArray b(700, '\0');
    // Code 6 leaves 696 bytes for values, while the 908-byte file of that code in LegacyLayouts
    // holds 904. The offset is still reported with the error.
    putI32(b, 0, 6);
    const settingfile::ReadResult r = settingfile::Read(b, 2010, ModelContext{}, false);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.valuesOffset, 4);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("The file ends early: it has 700 bytes")))
        << r.error.toStdString();
}

// Builds the old layout from its parts, reads it and compares entry by entry. The reader has to
// load the system values in the old arrangement and carry them over into the longer new one.
TEST(SettingFile, OldDaroSystemLayoutMovesToTheNewEntries)
{
    // A DARO file of 1000 bytes: option code, values from 16, system values
    // without the twelve IP settings at the head of the map.
    ModelContext old = modelOf(26, kPlainOption);
    // Option E is set before either block is built, and the element list is rebuilt before the
    // protection block, so both blocks describe the same old model.
    old.m_strOptionE = QStringLiteral("E0");
    CInfoSetting oldSystem(old);
    model::BuildProtectionElementList(old);
    CInfoProtection protection(old);
    ASSERT_EQ(16 + oldSystem.SerializedSize() + protection.SerializedSize(), 1000);

    int n = 0;
    for (const auto& e : oldSystem.entries()) {
        // The factor (n % 90 + 1) runs from 1 to 90 and is never 0: n = 89 gives 90 and n = 90
        // gives 1. Neighbouring entries therefore differ in their factor, and a shift by one place
        // is noticed.
        ++n;
        // Values a register word carries unchanged.
        if (auto* i = dynamic_cast<CRegInt*>(e.get()))
            *i->m_pValue = int((n % 90 + 1) * i->m_dScale);
        else if (auto* d = dynamic_cast<CRegDouble*>(e.get()))
            *d->m_pValue = (n % 90 + 1) * d->m_dScale;
    }
    // A marker in the second block: it arrives only if the protection values are read right behind
    // the shorter old system block, not at the place the new layout would give.
    protection.m_arrOVR[0].m_nPickup = 123;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    // The header is written by hand as 4 + 12 = 16 bytes, with no version text, and the system
    // block comes before the protection block.
    ar.writeI32(26);
    ar.writeBytes(kPlainOption.toLatin1().constData(), 12);
    oldSystem.Serialize(ar);
    protection.Serialize(ar);
    const QByteArray b = out.data();
    ASSERT_EQ(b.size(), 1000);

    const settingfile::ReadResult r = settingfile::Read(b, 2012, ModelContext{}, false);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(r.daroOldSystem);
    // The file says E0, but the resulting model must be E1, because the new system block includes
    // the IP settings.
    EXPECT_EQ(r.model.m_strOptionE, QStringLiteral("E1"));
    const auto& to = r.blocks.m_pInfoSetting->entries();
    const auto& from = oldSystem.entries();
    const size_t shift = to.size() - from.size();
    // The difference is unsigned and would wrap to a huge number if the new block were smaller.
    // Stopping here keeps the indexing in the loop within range.
    ASSERT_EQ(shift, 12u);
    // Old entry 0 has to land in new entry 12, old entry 1 in 13, and so on. The register form is
    // compared so that int and double entries can be treated alike.
    for (size_t i = 0; i < from.size(); ++i)
        EXPECT_EQ(to[i + shift]->ToRegister(), from[i]->ToRegister()) << i;
    EXPECT_EQ(r.blocks.m_pInfoSetting->m_anIPAddress[0], 0);
    EXPECT_EQ(r.blocks.m_pInfoProtection->m_arrOVR[0].m_nPickup, 123);
}

// The smallest of the recorded times decides, whatever its position; times that are absent are
// skipped, and with none at all the year is 0. A copied file may have a new creation time but keep
// its old modification time, so no single time is enough.
TEST(SettingFile, FileYearIsTheEarliestRecordedTime)
{
    EXPECT_EQ(settingfile::YearOfEarliest(secsAt(2026), secsAt(2009), secsAt(2026)), 2009);
    EXPECT_EQ(settingfile::YearOfEarliest(secsAt(2008), secsAt(2012), secsAt(2013)), 2008);
    EXPECT_EQ(settingfile::YearOfEarliest(std::nullopt, secsAt(2012), secsAt(2011)), 2011);
    EXPECT_EQ(settingfile::YearOfEarliest(std::nullopt, std::nullopt, std::nullopt), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("y.vxs"));
    ASSERT_TRUE(writeFile(path, "x"));
    EXPECT_EQ(settingfile::FileYear(path), QDate::currentDate().year());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Qt can set the time only on an open file. Just the modification time goes back to 2009, and
    // that is enough to make it the earliest.
    ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secsAt(2009)),
                              QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(settingfile::FileYear(path), 2009);
    EXPECT_EQ(settingfile::FileYear(dir.filePath(QStringLiteral("missing"))), 0);
}

// The same bytes are opened twice with different modification times. They hold no option code or
// version, so the year chooses between the layouts with and without IP settings: 2009 fits the
// length, 2011 does not.
TEST(SettingFile, FileYearDecidesTheEthernetLayoutOfOldFiles)
{
    UiRecorder ui;
    QTemporaryDir dir;
    // A NEVA file without option code in the layout without IP settings.
    ModelContext e0 = modelOf(22, QString());
    // The year must be in the model before ApplyOptionCode, which has no option code to go by
    // here.
    e0.m_nFileYear = 2009;
    model::ApplyOptionCode(e0);
    InfoBlocks blocks = model::CreateInfoBlocks(e0);
    QByteArray b(4, '\0');
    putI32(b, 0, 22);
    b.append(QByteArray(blocks.m_pInfoSetting->SerializedSize() +
                            blocks.m_pInfoProtection->SerializedSize(),
                        '\0'));
    const QString path = dir.filePath(QStringLiteral("neva.vxs"));
    ASSERT_TRUE(writeFile(path, b));

    // An ASSERT inside the lambda leaves only the lambda, not the test, so after a failed time
    // change the checks below still run with the old year.
    auto setYear = [&](int year) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secsAt(year)),
                                  QFileDevice::FileModificationTime));
    };
    setYear(2009);
    {
        ModelContext ctx;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(ctx.m_nFileYear, 2009);
        EXPECT_NE(ctx.m_strOptionE, QStringLiteral("E1"));
        EXPECT_EQ(doc.m_pInfoSetting->GetCount(), blocks.m_pInfoSetting->GetCount());
    }
    setYear(2011);
    {
        ModelContext ctx;
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        EXPECT_FALSE(doc.OnOpenDocument(path));   // the 2011 layout is 48 bytes longer
        // A fresh model has device code 0; it stays so because the refused file must not reach the
        // model.
        EXPECT_EQ(ctx.m_nDeviceCode, 0);
    }
}

// An empty option code is stored as twelve '0' digits to keep the field's width. Read must turn
// them back into an empty text and not accept them as a code.
TEST(SettingFile, OptionCodeOfZerosIsNoOptionCode)
{
    ModelContext ctx = modelOf(6, QString());
    InfoBlocks blocks = model::CreateInfoBlocks(ctx);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    settingfile::Write(ar, ctx, blocks, QStringLiteral("1.5.0"), QDate(2012, 1, 1));
    EXPECT_EQ(out.data().mid(4, 12), QByteArray("000000000000"));
    ModelContext current;
    // The current model gets L1 so that the L0 expected below cannot have been carried over from
    // it.
    current.m_strOptionL = QStringLiteral("L1");
    const settingfile::ReadResult r = settingfile::Read(out.data(), 2012, current, false);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.hasOptionCode);
    EXPECT_TRUE(r.model.m_strOptionCode.isEmpty());
    EXPECT_EQ(r.model.m_strOptionL, QStringLiteral("L0"));
}

// Versions 1.3.0 and 1.3.1 carry no firmware; 1.3.1 files were for 1.09
// relays, so a connected relay is dropped.
TEST(SettingFile, FirmwareOfVersionsWithoutTheField)
{
    struct Case {
        const char* version;
        const char* firmware;
        bool disconnect;
    };
    const Case cases[] = {{"1.3.0", "2.0", false}, {"1.3.1", "1.09", true}, {"1.3.2", "2.06", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ModelContext ctx = modelOf(18, kPlainOption);
        ctx.m_strFirmwareVersion = QStringLiteral("2.06");
        InfoBlocks blocks = model::CreateInfoBlocks(ctx);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        Archive ar(&out, Archive::Store);
        settingfile::Write(ar, ctx, blocks, QString::fromLatin1(c.version), QDate(2012, 1, 1));
        // The current model has the same code and options as the file, so a requested disconnect
        // can come only from the file's version. The last argument of Read says that a relay is
        // connected.
        ModelContext current = modelOf(18, kPlainOption);
        const settingfile::ReadResult r = settingfile::Read(out.data(), 2012, current, true);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.model.m_strFirmwareVersion, QString::fromLatin1(c.firmware));
        EXPECT_EQ(r.disconnect, c.disconnect);
    }
}

TEST(SettingFile, ExtraVersionComponentStillOpens)
{
    ModelContext ctx = modelOf(6, kOption);
    InfoBlocks blocks = model::CreateInfoBlocks(ctx);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    settingfile::Write(ar, ctx, blocks, QStringLiteral("1.3.3.1"), QDate(2012, 1, 1));
    const settingfile::ReadResult r = settingfile::Read(out.data(), 2012, ModelContext{}, false);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.valuesOffset, 52);
    EXPECT_EQ(r.version, QStringLiteral("1.3.3.1"));
}

TEST(SettingFile, OpeningWhileConnectedDropsTheRelayOnlyForAnotherModel)
{
    UiRecorder ui;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("runa.vxs"));
    {
        ModelContext ctx = modelOf(6, kOption);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    // The file holds code 6. Opening it over code 6 keeps the connection, while opening it over
    // code 22 drops it exactly once.
    for (int current : {6, 22}) {
        SCOPED_TRACE(current);
        ModelContext ctx = modelOf(current, kOption);
        TestHost host;
        host.m_bConnected = true;
        CKVZSetDoc doc(ctx, host);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(host.disconnects, current == 6 ? 0 : 1);
        EXPECT_GE(host.toolbarUpdates, 1);
    }
    ASSERT_FALSE(ui.lines().empty());
    // The last line belongs to the run that started as code 22, yet it names the file's model, so
    // it is written from what was read. The check before it is needed because back() on an empty
    // list is undefined.
    EXPECT_EQ(ui.lines().back().text,
              QStringLiteral("File Information : DeviceType : VQX-RUNAI1C2,   F/W Version : 2.0,   "
                             "PCToolVersion : 1.5.0"));
}

// Every refused file: one message, and document, model state and connection
// exactly as they were.
TEST(SettingFile, BadFilesChangeNothing)
{
    QTemporaryDir dir;
    QByteArray good;
    {
        UiRecorder quiet;
        ModelContext ctx = modelOf(6, kOption);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        fillBlocks(doc);
        const QString path = dir.filePath(QStringLiteral("good.vxs"));
        ASSERT_TRUE(doc.OnSaveDocument(path));
        good = fileBytes(path);
    }
    // The cuts and patches below rely on this size: 52 bytes of header and 1000 of values.
    ASSERT_EQ(good.size(), 1052);

    // Replaces as many bytes as it is given, so the length stays 1052 and the refusal comes from
    // the content alone.
    auto patched = [&](int pos, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(pos, bytes.size(), bytes);
        return b;
    };
    auto code = [&](int c) {
        QByteArray b = good;
        putI32(b, 0, c);
        return b;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // The cuts fall into different parts of the file: 10 is inside the option code, 20 inside the
    // version, 40 inside the flags, 52 right before the values and 600 among them. One byte too
    // few or too many must be refused as well, so the length has to match exactly. The last rows
    // keep the right length and spoil the version text or the device code.
    const Case cases[] = {
        {"empty", QByteArray(), "The file is empty."},
        {"2 bytes", good.left(2), "too short"},
        {"in the option code", good.left(10), "too short"},
        {"in the version", good.left(20), "ends early"},
        {"in the flags", good.left(40), "too short"},
        {"header only", good.left(52), "ends early"},
        {"in the values", good.left(600), "ends early"},
        {"one byte short", good.left(good.size() - 1), "ends early"},
        {"one byte too long", good + QByteArray(1, '\0'), "too long"},
        {"far too long", good + QByteArray(settingfile::kMaxFileBytes, '\0'), "too long"},
        {"older version text", patched(16, QByteArray("1.2.0\0\0\0", 8)), "1.2.0"},
        {"no version text", patched(16, QByteArray("x.y\0\0\0\0\0", 8)), "x.y"},
        {"device code 48", code(48), "device code 48"},
        {"device code 255", code(255), "device code 255"},
        {"device code -1", code(-1), "device code -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("bad.vxs"));
        ASSERT_TRUE(writeFile(path, c.bytes));

        UiRecorder ui;
        ModelContext ctx = modelOf(22, kOption);
        ctx.m_strFirmwareVersion = QStringLiteral("2.06");
        TestHost host;
        host.m_bConnected = true;
        host.m_strDeviceText = QStringLiteral("before");
        CKVZSetDoc doc(ctx, host);
        fillBlocks(doc, 3);
        doc.SetTitle(QStringLiteral("VQX-NEVA"));
        // The state is recorded after the blocks are filled and the title is set, and the signal
        // is connected after that, so the preparation itself is not counted as a change.
        const QString modelBefore = describe(ctx);
        const CInfoSetting* setting = doc.m_pInfoSetting.get();
        const std::vector<double> values = blockValues(doc);
        int updates = 0;
        QObject::connect(&doc, &CKVZSetDoc::viewUpdate, [&](int) { ++updates; });

        EXPECT_FALSE(doc.OnOpenDocument(path));
        // Exactly one box: a second would mean that the failure was reported at two levels. The
        // ASSERT also protects the index 0 used below.
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Failed to open document.")));
        EXPECT_TRUE(ui.boxes()[0].text.contains(QString::fromLatin1(c.reason)))
            << ui.boxes()[0].text.toStdString();
        EXPECT_EQ(describe(ctx), modelBefore);
        EXPECT_TRUE(host.m_bConnected);
        EXPECT_EQ(host.disconnects, 0);
        EXPECT_EQ(host.toolbarUpdates, 0);
        EXPECT_FALSE(host.m_bDocumentLoaded);
        EXPECT_EQ(host.m_strDeviceText, QStringLiteral("before"));
        EXPECT_EQ(host.GetFileFirmwareVersion(), QString());
        // The same address shows that the blocks were not replaced, and the values after it that
        // they were not overwritten in place. Loading therefore has to finish on separate blocks
        // before the document takes them over.
        EXPECT_EQ(doc.m_pInfoSetting.get(), setting);
        EXPECT_EQ(blockValues(doc), values);
        EXPECT_EQ(doc.GetTitle(), QStringLiteral("VQX-NEVA"));
        EXPECT_TRUE(doc.GetPathName().isEmpty());
        EXPECT_EQ(updates, 0);
    }
}

} // namespace
