/*
 * Tests the document object: which blocks it builds for a model, its modified bits, titles and
 * signal texts, and how it opens and saves files. Each test makes a model context and a host first
 * and the document after them, because the document works on both for its whole life: opening a
 * file changes the context, and a language set on the host later is picked up. The save tests put
 * obstacles in the way and check that the old file and the modified flag survive.
 */
#include "document/DocTestSupport.h"
#include "common/SafeSave.h"
#include "model/KVZSetDoc.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One row of expectations: the listed codes must share the same optional blocks. Blocks common to
// the models are checked apart from this table.
struct BlockSet {
    const char* name;
    std::vector<int> codes;
    bool monitoring, singleProtection, groups;
};

TEST(Document, BlocksFollowTheModel)
{
    const BlockSet sets[] = {
        {"single-group", {0, 5, 6, 14, 22, 26, 30, 38, 45, 46}, false, true, false},
        {"four-group", {42, 43, 47}, false, false, true},
        {"VANTE", {44}, true, false, false},
    };
    for (const BlockSet& s : sets)
        for (int code : s.codes) {
            SCOPED_TRACE(testing::Message() << s.name << " code " << code);
            ModelContext ctx = modelOf(code);
            TestHost host;
            CKVZSetDoc doc(ctx, host);
            EXPECT_TRUE(doc.m_pInfoSetting && doc.m_pInfoMeasure && doc.m_pInfoStatus &&
                        doc.m_pInfoCalFactor && doc.m_pInfoMeasureProduction &&
                        doc.m_pInfoStatusProduction);
            EXPECT_EQ(bool(doc.m_pInfoMonitoring), s.monitoring);
            EXPECT_EQ(bool(doc.m_pInfoProtection), s.singleProtection);
            for (const auto& g : doc.m_apInfoProtectionGroup)
                EXPECT_EQ(bool(g), s.groups);
            EXPECT_EQ(bool(doc.m_pInfoEasylogic), s.groups);
            EXPECT_EQ(bool(doc.m_pInfoFaultReport), s.groups);
            // Code 44 is the one in the table whose list of protection elements stays empty.
            EXPECT_EQ(ctx.m_arrProtectionElements.isEmpty(), code == 44);
            EXPECT_EQ(doc.m_dwModifiedBits, 0u);
        }
}

TEST(Document, FourGroupModelBuildsEachGroupAtItsBase)
{
    ModelContext ctx = modelOf(43);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    // Building the four groups leaves the context at the last one, index 3.
    EXPECT_EQ(ctx.m_nCurrentGroup, 3);
    // The distance of the first entry from its group's base is taken from group 0 and must be the
    // same in the other groups.
    const int firstOffset =
        doc.m_apInfoProtectionGroup[0]->entries().front()->m_nAddress - CInfoProtection::GroupBase(0);
    for (int g = 0; g < 4; ++g) {
        const auto& entries = doc.m_apInfoProtectionGroup[size_t(g)]->entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front()->m_nAddress, CInfoProtection::GroupBase(g) + firstOffset);
    }
}

// Each row gives the exact mask a model gets. For code 0 the full mask 0x77FFF is bits 0 to 14 and
// 16 to 18, with bit 15 left out.
TEST(Document, ModifiedMaskPerModel)
{
    struct Case {
        int code;
        std::uint32_t comm, all;
    };
    const Case cases[] = {
        {0, 0x8, 0x77FFF},       {3, 0x8, 0x3878FFF},    {4, 0x8, 0xFF801FF},
        {6, 0x10, 0x17FFFFF},    {45, 0x10, 0x17FFFFF},  {14, 0x40, 0x7FFFFFF},
        {22, 0x20, 0x3FFFFFF},   {26, 0x20, 0xFFFFFF},   {38, 0x10, 0x3FFFEDF},
        {42, 0, 0x1FFFFFFF},     {44, 0, 0x7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ModelContext ctx = modelOf(c.code);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // A bit outside the expected masks is set beforehand. It must be gone afterwards, which
        // shows that the call replaces the mask instead of adding to it.
        doc.m_dwModifiedBits = 0x80000000u;
        doc.SetCommModifiedBit();
        EXPECT_EQ(doc.m_dwModifiedBits, c.comm);
        doc.m_dwModifiedBits = 0x80000000u;
        doc.SetAllModifiedBits();
        EXPECT_EQ(doc.m_dwModifiedBits, c.all);
        // Filling the mask is not an edit: the document must not count as modified because of it.
        EXPECT_FALSE(doc.IsModified());
        doc.ClearModifiedBits();
        EXPECT_EQ(doc.m_dwModifiedBits, 0u);
    }
}

TEST(Document, SetModifiedBitsMarksModifiedAndUpdatesViews)
{
    ModelContext ctx = modelOf(22);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    std::vector<int> hints;
    QObject::connect(&doc, &CKVZSetDoc::viewUpdate, [&](int hint) { hints.push_back(hint); });
    doc.SetModifiedBits(0x21, true);
    EXPECT_EQ(doc.m_dwModifiedBits, 0x21u);
    // The flag is cleared between the two calls to show that taking a bit away marks the document
    // as modified too. The mask goes from 0x21 to 0x20.
    doc.SetModifiedFlag(false);
    doc.SetModifiedBits(0x1, false);
    EXPECT_EQ(doc.m_dwModifiedBits, 0x20u);
    EXPECT_TRUE(doc.IsModified());
    // One update with hint 0 for each of the two SetModifiedBits calls; clearing the flag sends
    // none.
    EXPECT_EQ(hints, (std::vector<int>{0, 0}));
}

TEST(Document, NewDocumentTitleAndRecordTexts)
{
    struct Case {
        int code;
        const char* title;
    };
    const Case cases[] = {
        {0, "VQX-TOVA"},      {7, "VQX-TOVA"},       {20, "VQX-TOVA"},   {46, "VQX-TOVA"},
        {2, "VQX-NEVA"},      {24, "VQX-NEVA"},      {5, "VQX-DARO"},    {28, "VQX-DARO"},
        {10, "VQX-RUNAIR"},   {13, "VQX-RUNAIE"},    {15, "VQX-MIRA"},   {31, "VQX-TOVAS(96P)"},
        {36, "VQX-TOVAC"},    {43, "VQX-TOVASTIE"},  {42, "VQX-TOVASTI5"},
        {44, "VQX-VANTE"},    {47, "VQX-TOVASTI6"},  {39, "Untitled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ModelContext ctx = modelOf(c.code);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // Leftovers are planted in the records so that the checks below can tell clearing from
        // never having been filled.
        doc.m_nEventCount = 3;
        doc.m_anFaultCounters[7] = 2;
        doc.m_strWaveList = QStringLiteral("x");
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_EQ(doc.GetTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(doc.m_nEventCount, 0);
        EXPECT_EQ(doc.m_anFaultCounters[7], 0);
        EXPECT_TRUE(doc.m_strWaveList.isEmpty());
        EXPECT_EQ(ctx.m_strOrderCode, QString::fromLatin1(model::modelRow(c.code).orderCode));
    }
}

TEST(Document, SignalListFollowsFamilyAndLanguage)
{
    ModelContext ctx = modelOf(6);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    QStringList list;
    ASSERT_TRUE(doc.GetSignalList(list));
    EXPECT_EQ(list.value(2), QStringLiteral("CB_OPEN_CTL"));
    // The language is read at the time of the call: the same document returns the other texts
    // without being rebuilt.
    host.m_nLanguage = 1;
    ASSERT_TRUE(doc.GetSignalList(list));
    EXPECT_EQ(list.value(2), QStringLiteral("KES_AC_KOM"));
    EXPECT_EQ(list.value(57), QStringLiteral("SOG YUK YAK"));
}

TEST(Document, OpeningAnotherModelReplacesEveryBlock)
{
    UiRecorder ui;
    QTemporaryDir dir;
    struct Case {
        int from, to;
    };
    // Four-group to single-group drops user logic, fault report and groups;
    // VANTE to single-group drops monitoring; and back.
    const Case cases[] = {{43, 6}, {6, 43}, {44, 22}, {22, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        const QString path = dir.filePath(QStringLiteral("m%1.vxs").arg(c.to));
        {
            // The writer lives in its own scope, so it is gone before another document opens the
            // file.
            ModelContext ctx = modelOf(c.to);
            TestHost host;
            CKVZSetDoc writer(ctx, host);
            ASSERT_TRUE(writer.OnSaveDocument(path));
        }
        ModelContext ctx = modelOf(c.from);
        TestHost host;
        CKVZSetDoc doc(ctx, host);
        // Kept for its address alone. The open replaces the block, so this pointer must not be
        // followed afterwards.
        const CRegBlock* oldSetting = doc.m_pInfoSetting.get();
        std::vector<int> hints;
        QObject::connect(&doc, &CKVZSetDoc::viewUpdate, [&](int h) { hints.push_back(h); });
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(ctx.m_nDeviceCode, c.to);
        EXPECT_NE(doc.m_pInfoSetting.get(), oldSetting);
        // A document built directly for the target model is the yardstick: the reopened one must
        // have the same optional blocks and the same number of settings.
        ModelContext expected = modelOf(c.to);
        TestHost expectedHost;
        CKVZSetDoc fresh(expected, expectedHost);
        EXPECT_EQ(bool(doc.m_pInfoMonitoring), bool(fresh.m_pInfoMonitoring));
        EXPECT_EQ(bool(doc.m_pInfoEasylogic), bool(fresh.m_pInfoEasylogic));
        EXPECT_EQ(bool(doc.m_pInfoFaultReport), bool(fresh.m_pInfoFaultReport));
        EXPECT_EQ(bool(doc.m_pInfoProtection), bool(fresh.m_pInfoProtection));
        EXPECT_EQ(bool(doc.m_apInfoProtectionGroup[3]), bool(fresh.m_apInfoProtectionGroup[3]));
        EXPECT_EQ(doc.m_pInfoSetting->GetCount(), fresh.m_pInfoSetting->GetCount());
        // Opening sends hint 1 first and hint 0 after it, and nothing else.
        EXPECT_EQ(hints, (std::vector<int>{1, 0}));
        EXPECT_TRUE(host.m_bDocumentLoaded);
        EXPECT_TRUE(host.m_bDocumentCreated);
        EXPECT_EQ(host.m_strDeviceText, model::DeviceCodeToTypeString(c.to));
        EXPECT_EQ(doc.GetTitle(), QStringLiteral("m%1.vxs").arg(c.to));
        EXPECT_EQ(doc.GetPathName(), path);
    }
    EXPECT_TRUE(ui.boxes().empty());
}

TEST(Document, SaveKeepsThePreviousFileWhenItCannotWrite)
{
    UiRecorder ui;
    QTemporaryDir dir;
    ModelContext ctx = modelOf(6);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    // A folder where the file should go: the rename cannot replace it.
    const QString blocked = dir.filePath(QStringLiteral("blocked.vxs"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_FALSE(doc.OnSaveDocument(blocked));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Failed to save document.")));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // No temporary file may be left in the folder after the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);

    const QString path = dir.filePath(QStringLiteral("good.vxs"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray before = fileBytes(path);
    // Marked as modified so that the failed save can be seen to leave the flag on.
    doc.SetModifiedFlag();
    ASSERT_TRUE(QFile(path).setPermissions(QFileDevice::ReadOwner));
    // The folder is made read-only as well as the file, since a file can be replaced through its
    // folder even when it cannot be written itself.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool saved = doc.OnSaveDocument(path);
    // Restored before the checks, so that the temporary folder can be removed whatever they find.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    if (::geteuid() != 0) {   // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(fileBytes(path), before);
    }
}

// A full disk, or a device or FIFO where the file should go: nothing is
// reported as saved, the old file and the node stay, the box says why.
TEST(Document, SaveToAFullDiskOrANodeIsNoSave)
{
    UiRecorder ui;
    QTemporaryDir dir;
    ModelContext ctx = modelOf(6);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    const QString path = dir.filePath(QStringLiteral("kept.vxs"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray before = fileBytes(path);
    // Pins the size of a file for model 6, so a change of the layout shows up here.
    ASSERT_EQ(before.size(), 1052);
    doc.SetModifiedFlag();
    // Each write to /dev/full fails with "no space left", which plays a full disk without filling
    // one.
    safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
    EXPECT_FALSE(doc.OnSaveDocument(path));
    // An empty set of faults brings back normal writing before the FIFO case below.
    safesave::SetTestFaults({});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(fileBytes(path), before);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("No space left on device")));

    const QString fifo = dir.filePath(QStringLiteral("pipe.vxs"));
    // Opening a FIFO for writing normally blocks until a reader comes, so the node has to be
    // recognised before it is opened, or the save would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(doc.OnSaveDocument(fifo));
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_TRUE(ui.boxes()[1].text.contains(fifo + QStringLiteral(": a FIFO, not a regular file")));
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // Hidden files are listed too, so a leftover temporary file with a dotted name would be found.
    // The FIFO is no regular file and does not appear.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.vxs"});
}

TEST(Document, ActivePageExchangeRunsBeforeTheValuesAreWritten)
{
    QTemporaryDir dir;
    ModelContext ctx = modelOf(6);
    TestHost host;
    CKVZSetDoc doc(ctx, host);
    // The page stores its pending edit when asked to save.
    QObject::connect(&doc, &CKVZSetDoc::activePageExchange, [&](bool save) {
        // The slot runs inside the emit. If the document sent the signal after writing, 77 would
        // miss the file and the reader below would not see it.
        if (save)
            doc.m_pInfoSetting->m_nComSlaveAddress = 77;
    });
    const QString path = dir.filePath(QStringLiteral("a.vxs"));
    ASSERT_TRUE(doc.OnSaveDocument(path));

    // Starts from a default context: the model comes from the file, not from the reader.
    ModelContext ctx2;
    TestHost host2;
    CKVZSetDoc reader(ctx2, host2);
    ASSERT_TRUE(reader.OnOpenDocument(path));
    EXPECT_EQ(reader.m_pInfoSetting->m_nComSlaveAddress, 77);
}

} // namespace
