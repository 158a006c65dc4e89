/*
 * Runs whole reads, writes and commits of settings against a simulated relay and checks what
 * reached the relay, the log, the message boxes and the document. A test sets registers, faults or
 * the host's answers on the Transfer fixture, starts one operation and then inspects the recorded
 * requests, where function 4 reads, 16 writes blocks and 6 writes single registers. A write sends
 * its data first, then the modified mask to 2500 and 2501, and last the command that commits it.
 * The UiRecorder is created before the fixture, so it is in place for everything the fixture does.
 */
#include "TransferFixture.h"

#include <QDateTime>

// Its own namespace: the test files of a folder are compiled together.
namespace transfer_test {

using namespace settingstest;
using settings::WriteChoice;

namespace {

// Packs two characters into one register, the first in the high byte: 'A', 'B' gives 0x4142. The
// casts to uint8_t keep a negative char from spreading its sign bits into the high byte.
constexpr std::uint16_t word(char hi, char lo)
{
    return std::uint16_t((std::uint8_t(hi) << 8) | std::uint8_t(lo));
}

// Register of the first entry bound to a field; -1 when none.
int registerOf(const CRegBlock& block, const void* field)
{
    // Matches by the field's address, not its value, so tests need no register numbers of their
    // own for fields whose place depends on the model.
    for (const auto& e : block.entries())
        if (e->BoundField() == field)
            return e->m_nAddress;
    // Cast to a register number, -1 would become 65535, so tests check for a positive result
    // before they set a relay register with it.
    return -1;
}

} // namespace

TEST(SettingsRead, FourGroupModelReadsEveryPartInOrder)
{
    UiRecorder rec;
    Transfer t(47);
    // The password takes two registers with two characters each: "AB" in 2510 and "CD" in 2511 are
    // read as "ABCD".
    t.m_relay.setRegister(2510, word('A', 'B'));
    t.m_relay.setRegister(2511, word('C', 'D'));
    t.m_relay.setRegister(2676, 0);   // the relay says 1 A
    // Starts the mask at a value other than zero, so that the cleared mask checked below must come
    // from the read.
    t.m_doc->m_dwModifiedBits = 0x30;

    ASSERT_TRUE(t.m_transfer.ReadSettings());

    EXPECT_STREQ(t.m_doc->m_pInfoSetting->m_szPassword, "ABCD");
    EXPECT_EQ(t.m_ctx.m_nCtSecondary, 0);
    // The context keeps the register's code, 0, while the transfer object keeps the amperes, 1.
    EXPECT_EQ(t.m_transfer.m_nReadCtSecondary, 1);
    const int password = t.firstRequestIndex(4, 2510);
    const int ct = t.firstRequestIndex(4, 2676);
    const int system = t.firstRequestIndex(4, 2522);
    const int logic = t.firstRequestIndex(4, 10000);
    std::vector<int> groups;
    for (int g = 0; g < 4; ++g)
        groups.push_back(t.firstRequestIndex(4, CInfoProtection::GroupBase(g) + 1));
    // The password request comes at index 0 and the following ones must be strictly later. As a
    // part never requested gives -1, this chain also proves that each part was read.
    EXPECT_EQ(password, 0);
    EXPECT_LT(password, ct);
    EXPECT_LT(ct, system);
    EXPECT_LT(system, logic);
    EXPECT_LT(logic, groups[0]);
    EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
    EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0u);
    EXPECT_TRUE(rec.logged("SettingRead", false));
    EXPECT_TRUE(rec.logged("Setting Read Success.", false));
    EXPECT_EQ(rec.boxTexts(), QStringList({"Setting Read Success."}));
    // The views get hint 1 and then hint 0. The single page exchange that follows carries false,
    // which means reload and not save.
    EXPECT_EQ(t.m_hints, std::vector<int>({1, 0}));
    EXPECT_EQ(t.m_exchanges, std::vector<bool>({false}));
    // The password reaches neither the log nor a box.
    EXPECT_FALSE(rec.anyLineContains("ABCD"));
    for (const auto& b : rec.boxes())
        EXPECT_FALSE(b.text.contains("ABCD"));
}

// The protection groups are read independently: a failure in the second one makes the whole read
// fail but does not keep the fourth from being requested.
TEST(SettingsRead, FailedGroupDoesNotStopTheLaterOnes)
{
    UiRecorder rec;
    Transfer t(42);
    // Covers the 1000 registers from the second group's base, so every request for that group
    // fails.
    t.failRegisters(4, CInfoProtection::GroupBase(1), CInfoProtection::GroupBase(1) + 999);
    t.m_doc->m_dwModifiedBits = 0x30;

    EXPECT_FALSE(t.m_transfer.ReadSettings());

    EXPECT_GE(t.firstRequestIndex(4, CInfoProtection::GroupBase(3) + 1), 0);
    EXPECT_TRUE(rec.logged("Setting Read Fail!", true));
    EXPECT_FALSE(rec.logged("Setting Read Success.", false));
    EXPECT_TRUE(rec.boxes().empty());   // the failure box needs stop-on-error
    // A failed read leaves the document marked as modified and sends the views no update.
    EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0x30u);
    EXPECT_TRUE(t.m_hints.empty());
}

TEST(SettingsRead, FailureBoxNeedsStopOnErrorAndMessageBoxes)
{
    struct Case {
        bool stop, boxes;
        bool shown;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        UiRecorder rec;
        Transfer t(6);
        t.m_state.m_bStopOnError = c.stop;
        t.m_state.m_bShowMessageBoxes = c.boxes;
        // Fails the two password registers, the first thing a read asks for.
        t.failRegisters(4, 2510, 2511);
        EXPECT_FALSE(t.m_transfer.ReadSettings());
        // One comparison serves all three cases: the box must appear exactly when both switches
        // are on.
        EXPECT_EQ(rec.boxTexts() == QStringList({"Setting Read Fail!"}), c.shown);
        // Without the password nothing else is read.
        EXPECT_EQ(t.firstRequestIndex(4, 2522), -1);
    }
}

// Some registers hold a value with an offset added, and the document must hold the shown value.
// The conversion back therefore has to run even when another part of the read failed, or the
// offset form would stay in the document.
TEST(SettingsRead, HalfFailedReadLeavesNoRegisterFormInTheDocument)
{
    // DARO: the relay holds dF/dT + 10.0 Hz/s.
    {
        UiRecorder rec;
        Transfer t(26);
        CInfoProtection& p = *t.m_doc->m_pInfoProtection;
        const int dfdt = registerOf(p, &p.m_arrFREQ[0].m_dDfDt);
        const int pickup = registerOf(p, &p.m_arrDFDT[1].m_dPickup);
        ASSERT_GT(dfdt, 0);
        ASSERT_GT(pickup, 0);
        t.m_relay.setRegister(std::uint16_t(dfdt), 70);      // 7.0 on the wire, -3.0 shown
        t.m_relay.setRegister(std::uint16_t(pickup), 150);   // 15.0 on the wire, 5.0 shown
        // The protection values are still read after this failure, which is what makes the
        // conversion below observable.
        t.failRegisters(4, 2522, 2525);                      // the system block fails
        EXPECT_FALSE(t.m_transfer.ReadSettings());
        EXPECT_DOUBLE_EQ(p.m_arrFREQ[0].m_dDfDt, -3.0);
        EXPECT_DOUBLE_EQ(p.m_arrDFDT[1].m_dPickup, 5.0);
    }
    // NEVA: the relay holds the torque angle + 90; a later run of the block fails.
    {
        UiRecorder rec;
        Transfer t(22);
        CInfoProtection& p = *t.m_doc->m_pInfoProtection;
        const int angle = registerOf(p, &p.m_SGR.m_nMaxTorqueAngle);
        ASSERT_GT(angle, 0);
        // 60 on the wire is 60 - 90 = -30 shown.
        t.m_relay.setRegister(std::uint16_t(angle), 60);
        // Finds the highest register of the block, so that the fault hits a request after the one
        // carrying the angle.
        int last = 0;
        for (const auto& e : p.entries())
            last = std::max(last, e->m_nAddress);
        // The failing register has to lie well behind the angle; otherwise the angle itself might
        // not be read and the test would prove nothing.
        ASSERT_GT(last, angle + 1);
        t.failRegisters(4, last, last);
        EXPECT_FALSE(t.m_transfer.ReadSettings());
        EXPECT_EQ(p.m_SGR.m_nMaxTorqueAngle, -30);
    }
}

// The full mask 0x17FFFFF is sent in two halves, the high one, 0x17F, to 2500 and the low one,
// 0xFFFF, to 2501.
TEST(SettingsWrite, SingleGroupWriteCommitsWithTheFullMask)
{
    UiRecorder rec;
    Transfer t(6);
    ASSERT_TRUE(t.m_transfer.WriteSettings());

    EXPECT_EQ(t.m_host.m_nQuestions, 1);
    EXPECT_EQ(t.singleWrites(2500), std::vector<std::uint16_t>({0x17F}));
    EXPECT_EQ(t.singleWrites(2501), std::vector<std::uint16_t>({0xFFFF}));
    EXPECT_EQ(t.m_host.m_pauses, std::vector<int>({500}));
    // The low byte of the command is the group index, 0 here; the four-group tests show 0xFF02 for
    // the third group.
    EXPECT_EQ(t.commits(), (std::vector<std::pair<int, std::uint16_t>>{{506, 0xFF00}}));
    // Mask first, then the command.
    const auto sixes = t.requests(6);
    ASSERT_EQ(sixes.size(), 3u);
    EXPECT_EQ(sixes[0].start, 2500);
    EXPECT_EQ(sixes[1].start, 2501);
    EXPECT_EQ(sixes[2].start, 506);
    EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0u);
    // The relay clock is set from the PC on every write.
    EXPECT_EQ(t.m_relay.registerValue(2512), 2024);
    EXPECT_EQ(t.m_relay.registerValue(2515), 13);
    EXPECT_EQ(t.m_relay.registerValue(2518), 250);
    EXPECT_TRUE(rec.logged("SettingWrite", false));
    EXPECT_TRUE(rec.logged("Setting Write Success.", false));
    EXPECT_EQ(rec.boxTexts(), QStringList({"Setting Write Success."}));
    // A single exchange with true: the page's values are saved into the document, and nothing is
    // reloaded afterwards.
    EXPECT_EQ(t.m_exchanges, std::vector<bool>({true}));
}

// Model 44 differs from the others here in its command register, 500 in place of 506, and in the
// low half of its mask, 0x7F.
TEST(SettingsWrite, VanteCommitsOnRegister500)
{
    UiRecorder rec;
    Transfer t(44);
    ASSERT_TRUE(t.m_transfer.WriteSettings());
    EXPECT_EQ(t.commits(), (std::vector<std::pair<int, std::uint16_t>>{{500, 0xFF00}}));
    EXPECT_EQ(t.singleWrites(2501), std::vector<std::uint16_t>({0x7F}));
}

TEST(SettingsWrite, NoWritesNothingAndFailedWriteKeepsTheMask)
{
    {
        UiRecorder rec;
        Transfer t(6);
        t.m_host.m_bAnswerYes = false;
        // Drops what was recorded so far, so the empty lists below speak for the declined write
        // alone.
        t.m_relay.clearRequests();
        EXPECT_FALSE(t.m_transfer.WriteSettings());
        EXPECT_TRUE(t.requests(16).empty());
        EXPECT_TRUE(t.requests(6).empty());
        EXPECT_TRUE(rec.boxes().empty());
    }
    // The switch only governs the box; the log line must appear either way.
    for (bool boxes : {true, false}) {
        UiRecorder rec;
        Transfer t(6);
        t.m_state.m_bShowMessageBoxes = boxes;
        t.failRegisters(16, 2700, 3699);
        EXPECT_FALSE(t.m_transfer.WriteSettings());
        EXPECT_TRUE(t.commits().empty());
        EXPECT_TRUE(rec.logged("Communication Error!", true));
        EXPECT_EQ(rec.boxTexts().contains("Communication Error!"), boxes);
        // The complete mask, the same value that a successful write sends as 0x17F and 0xFFFF, is
        // still set because nothing was committed.
        EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0x17FFFFFu);
    }
}

// A write needs the offset form for the registers, yet the document must show the plain values
// again on every way out: success, a declined question and a failed transfer.
TEST(SettingsWrite, DocumentKeepsShownValuesWhateverTheWriteDoes)
{
    struct Case {
        bool yes;
        bool fail;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        UiRecorder rec;
        Transfer t(27);
        CInfoProtection& p = *t.m_doc->m_pInfoProtection;
        ASSERT_GT(registerOf(p, &p.m_arrFREQ[0].m_dDfDt), 0);
        ASSERT_GT(registerOf(p, &p.m_arrDFDT[0].m_dPickup), 0);
        // With the offset of 10.0 and one decimal on the wire, -3.0 becomes 7.0 and is sent as 70,
        // and 0.3 becomes 10.3 and is sent as 103.
        p.m_arrFREQ[0].m_dDfDt = -3.0;
        p.m_arrDFDT[0].m_dPickup = 0.3;
        t.m_host.m_bAnswerYes = c.yes;
        if (c.fail)
            t.failRegisters(16, 2522, 2522);
        t.m_transfer.WriteSettings();
        EXPECT_DOUBLE_EQ(p.m_arrFREQ[0].m_dDfDt, -3.0);
        EXPECT_DOUBLE_EQ(p.m_arrDFDT[0].m_dPickup, 0.3);
        // This includes the failing case: only register 2522 is refused there, and the protection
        // values still reach the relay.
        if (c.yes) {
            EXPECT_EQ(t.m_relay.registerValue(std::uint16_t(registerOf(p, &p.m_arrFREQ[0].m_dDfDt))), 70);
            EXPECT_EQ(t.m_relay.registerValue(std::uint16_t(registerOf(p, &p.m_arrDFDT[0].m_dPickup))), 103);
        }
    }
    UiRecorder rec;
    Transfer neva(23);
    CInfoProtection& p = *neva.m_doc->m_pInfoProtection;
    // -45 + 90 = 45 on the wire.
    p.m_SGR.m_nMaxTorqueAngle = -45;
    ASSERT_TRUE(neva.m_transfer.WriteSettings());
    EXPECT_EQ(p.m_SGR.m_nMaxTorqueAngle, -45);
    EXPECT_EQ(neva.m_relay.registerValue(std::uint16_t(registerOf(p, &p.m_SGR.m_nMaxTorqueAngle))), 45);
    // Read back gives the shown value again.
    p.m_SGR.m_nMaxTorqueAngle = 0;
    ASSERT_TRUE(neva.m_transfer.ReadSettings());
    EXPECT_EQ(p.m_SGR.m_nMaxTorqueAngle, -45);
}

// An untouched WriteChoice selects the system part and the first group, so each case states only
// its differences from that.
TEST(SettingsWrite, FourGroupCommitsEachChosenGroup)
{
    struct Case {
        WriteChoice choice;
        std::vector<std::uint16_t> commands;
    };
    WriteChoice p1p3;
    p1p3.group[2] = true;
    WriteChoice systemOnly;
    systemOnly.group[0] = false;
    WriteChoice logicP4;
    logicP4.system = false;
    logicP4.easyLogic = true;
    logicP4.group[0] = false;
    logicP4.group[3] = true;
    // A write without any group still needs one commit and uses group 0's command, as systemOnly
    // shows. When a group is chosen, its own commit also covers the other parts, so logicP4 sends
    // 0xFF03 alone.
    const Case cases[] = {
        {p1p3, {0xFF00, 0xFF02}},
        {systemOnly, {0xFF00}},
        {logicP4, {0xFF03}},
    };
    for (const Case& c : cases) {
        UiRecorder rec;
        Transfer t(43);
        t.m_host.m_choice = c.choice;
        ASSERT_TRUE(t.m_transfer.WriteSettings());
        EXPECT_TRUE(t.m_host.m_bSelectForWrite);
        EXPECT_EQ(t.m_host.m_nSelections, 1);
        EXPECT_EQ(t.m_host.m_nQuestions, 0);   // the dialog asks itself
        std::vector<std::uint16_t> commands;
        for (const auto& [reg, value] : t.commits()) {
            EXPECT_EQ(reg, 506);
            commands.push_back(value);
        }
        EXPECT_EQ(commands, c.commands);
        // Every commit carries the full mask.
        EXPECT_EQ(t.singleWrites(2500), std::vector<std::uint16_t>(c.commands.size(), 0x1FFF));
        // The mask is sent again for each command, so two commits leave two entries in each half.
        EXPECT_EQ(t.singleWrites(2501), std::vector<std::uint16_t>(c.commands.size(), 0xFFFF));
        EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0u);
        // Only the chosen parts were written.
        EXPECT_EQ(t.firstRequestIndex(16, 2522) >= 0, c.choice.system);
        EXPECT_EQ(t.firstRequestIndex(16, 10000) >= 0, c.choice.easyLogic);
        for (int g = 0; g < 4; ++g)
            EXPECT_EQ(t.firstRequestIndex(16, CInfoProtection::GroupBase(g) + 1) >= 0, c.choice.group[g]);
    }
}

// Groups are counted from 1 in the text and from 0 in the code, so group[1] appears as [P2];
// [SYSTEM] and [P1] come from the default choice. Only the log names the parts, the box keeps the
// short text.
TEST(SettingsWrite, FourGroupSuccessLineNamesTheParts)
{
    UiRecorder rec;
    Transfer t(42);
    WriteChoice c;
    c.easyLogic = true;
    c.group[1] = true;
    t.m_host.m_choice = c;
    ASSERT_TRUE(t.m_transfer.WriteSettings());
    EXPECT_TRUE(rec.logged(" [SYSTEM] [EASYLOGIC] [P1] [P2] Setting Write Success.", false));
    EXPECT_EQ(rec.boxTexts(), QStringList({"Setting Write Success."}));
}

// Groups are committed one by one: with the second one failing, the first and third still get
// their commands and 0xFF01 is left out. The write as a whole still counts as failed and logs no
// success.
TEST(SettingsWrite, FailedGroupWriteIsNotCommitted)
{
    for (bool boxes : {true, false}) {
        UiRecorder rec;
        Transfer t(42);
        t.m_state.m_bShowMessageBoxes = boxes;
        WriteChoice c;
        c.group[1] = c.group[2] = true;
        t.m_host.m_choice = c;
        t.failRegisters(16, CInfoProtection::GroupBase(1), CInfoProtection::GroupBase(1) + 999);
        EXPECT_FALSE(t.m_transfer.WriteSettings());
        std::vector<std::uint16_t> commands;
        for (const auto& commit : t.commits())
            commands.push_back(commit.second);
        EXPECT_EQ(commands, std::vector<std::uint16_t>({0xFF00, 0xFF02}));
        EXPECT_TRUE(rec.logged("Setting Write Fail!!", true));
        EXPECT_FALSE(rec.anyLineContains("Setting Write Success."));
        EXPECT_EQ(rec.boxTexts(), boxes ? QStringList({"Setting Write Fail!!"}) : QStringList());
    }
}

// Unlike a failed group, a failed system part holds back every commit, including that of the group
// chosen by default.
TEST(SettingsWrite, FailedSystemWriteCommitsNothing)
{
    UiRecorder rec;
    Transfer t(42);
    t.failRegisters(16, 2522, 2522);
    EXPECT_FALSE(t.m_transfer.WriteSettings());
    EXPECT_TRUE(t.commits().empty());
    EXPECT_TRUE(rec.logged("Setting Write Fail!!", true));
}

TEST(SettingsWrite, FailedCommitOfAGroup)
{
    UiRecorder rec;
    Transfer t(42);
    // Without stop-on-error the commit would not show a box of its own, and only the write's would
    // remain.
    t.m_state.m_bStopOnError = true;
    sim::Fault f;
    f.kind = sim::FaultKind::Exception;
    // Limited to single writes on the command register, so the data and both mask halves go
    // through and only the commit itself fails.
    f.function = 6;
    f.first = f.last = 506;
    t.m_relay.addFault(f);
    EXPECT_FALSE(t.m_transfer.WriteSettings());
    EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0u);
    EXPECT_TRUE(rec.logged("Setting Write Fail!!", true));
    // The commit's own box (stop-on-error), then the write's.
    EXPECT_EQ(rec.boxTexts(), QStringList({"Setting Write Fail!!", "Setting Write Fail!!"}));
    // The write stops at the first failed commit.
    EXPECT_EQ(t.requests(6).size(), 3u);
}

// Cancelling the dialog counts as a failed write for the caller but sends nothing and shows no
// box.
TEST(SettingsWrite, CancelInTheGroupSelection)
{
    UiRecorder rec;
    Transfer t(47);
    t.m_host.m_bSelectOk = false;
    t.m_relay.clearRequests();
    EXPECT_FALSE(t.m_transfer.WriteSettings());
    EXPECT_TRUE(t.requests(16).empty());
    EXPECT_TRUE(t.requests(6).empty());
    EXPECT_TRUE(rec.boxes().empty());
}

TEST(SettingsCommit, FailureKeepsTheMask)
{
    struct Case {
        int failing;   // register whose write fails
        bool stop;
    };
    for (const Case c : {Case{2500, true}, Case{2501, false}, Case{506, true}}) {
        UiRecorder rec;
        Transfer t(6);
        t.m_state.m_bStopOnError = c.stop;
        // CommitSettings is called directly here, so the document it works on has to be set first.
        t.m_transfer.SetViewDocument(t.m_doc.get());
        ASSERT_TRUE(t.m_transfer.UploadSettings());
        // Removes any box from the upload, so that only those of the commit are counted.
        rec.clearBoxes();
        // Set after the upload, with a recognisable value, so that a commit that changed the mask
        // in any way would be noticed.
        t.m_doc->m_dwModifiedBits = 0x12345;
        sim::Fault f;
        f.kind = sim::FaultKind::Exception;
        f.function = 6;
        f.first = f.last = std::uint16_t(c.failing);
        t.m_relay.addFault(f);
        EXPECT_FALSE(t.m_transfer.CommitSettings(0));
        EXPECT_EQ(t.m_doc->m_dwModifiedBits, 0x12345u);
        EXPECT_TRUE(rec.logged("Setting Write Fail!!", true));
        EXPECT_EQ(rec.boxTexts() == QStringList({"Setting Write Fail!!"}), c.stop);
        // Both mask halves are sent; the command only after both went through.
        EXPECT_EQ(t.singleWrites(2500).size() + t.singleWrites(2501).size(), c.failing == 506 ? 2u : 1u);
        // The pause lies behind the mask, so it is reached only when both halves were accepted.
        EXPECT_EQ(t.m_host.m_pauses.size(), c.failing == 506 ? 1u : 0u);
    }
}

// Checks both kinds of model: the single-group one must not ask its question, and the four-group
// one must not open its selection.
TEST(SettingsAutomatic, SwitchesSuppressQuestionsOnlyWhileTheJobRuns)
{
    {
        UiRecorder rec;
        Transfer t(6);
        ASSERT_TRUE(t.m_transfer.RunAutomaticJob());
        EXPECT_EQ(t.m_host.m_nQuestions, 0);
        EXPECT_FALSE(t.m_transfer.IsAutomaticJobRunning());
        // With the answer now set to no, the next write must ask and stop, which proves that the
        // job's suppression has ended.
        t.m_host.m_bAnswerYes = false;
        EXPECT_FALSE(t.m_transfer.WriteSettings());
        EXPECT_EQ(t.m_host.m_nQuestions, 1);
    }
    UiRecorder rec;
    Transfer t(42);
    ASSERT_TRUE(t.m_transfer.RunAutomaticJob());
    EXPECT_EQ(t.m_host.m_nSelections, 0);
    std::vector<std::uint16_t> commands;
    for (const auto& commit : t.commits())
        commands.push_back(commit.second);
    // With no dialog to choose from, the job takes all four groups, and the logic part as well.
    EXPECT_EQ(commands, std::vector<std::uint16_t>({0xFF00, 0xFF01, 0xFF02, 0xFF03}));
    EXPECT_GE(t.firstRequestIndex(16, 10000), 0);
    EXPECT_TRUE(t.m_transfer.RunAutomaticUpload());
}

TEST(SettingsProduction, ActsOnTheGivenDocumentWithoutQuestionsOrSuccessBoxes)
{
    UiRecorder rec;
    Transfer t(6);
    t.m_state.m_bProductionMode = true;
    // A second document beside the fixture's own. The 77 set in it must arrive at the relay, which
    // shows whose values were written.
    CKVZSetDoc other(t.m_ctx, t.m_state);
    other.m_pInfoSetting->m_nWaveformTrigPos = 77;
    ASSERT_TRUE(t.m_transfer.WriteAndVerifySettings(&other));
    EXPECT_EQ(t.m_transfer.SettingDocument(), &other);
    EXPECT_EQ(t.m_relay.registerValue(2520), 77);
    EXPECT_EQ(t.m_host.m_nQuestions, 0);
    EXPECT_TRUE(rec.boxes().empty());
    EXPECT_TRUE(t.m_exchanges.empty());   // no page exchange, no device check
    // Register 1 is not read at all in this mode.
    EXPECT_EQ(t.firstRequestIndex(4, 1), -1);
}

TEST(SettingsComm, CommunicationWordsAndTheCommBit)
{
    {
        UiRecorder rec;
        Transfer t(6);
        t.m_state.m_bProductionMode = true;
        CKVZSetDoc doc(t.m_ctx, t.m_state);
        CInfoSetting& s = *doc.m_pInfoSetting;
        s.m_nComFunction = 1;
        s.m_nComSlaveAddress = 17;
        s.m_nComBaudRate = 5;
        s.m_nComProtocol = 2;
        ASSERT_TRUE(t.m_transfer.WriteCommSettings(&doc));
        const auto writes = t.requests(16);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].start, 2522);
        // The order of the words is fixed by the registers from 2522 on: function, address, baud
        // rate, protocol. Swapping two would write valid numbers into the wrong settings, so the
        // test uses four different values.
        EXPECT_EQ(writes[0].values, CWordArray({1, 17, 5, 2}));
        // Only the bit for the communication settings is set, not the full mask, so the commit is
        // limited to them.
        EXPECT_EQ(t.singleWrites(2501), std::vector<std::uint16_t>({0x10}));
        EXPECT_EQ(t.commits().size(), 1u);
    }
    // VANTE keeps its port settings at 2520-2521; 2522 on is the synchro-check block.
    UiRecorder rec;
    Transfer t(44);
    t.m_state.m_bProductionMode = true;
    CKVZSetDoc doc(t.m_ctx, t.m_state);
    doc.m_pInfoSetting->m_nComSlaveAddress = 9;
    // Remembered to show that the register right behind the two port settings is left alone.
    // Sending four words here, as for model 6, would overwrite 2522 and 2523.
    const std::uint16_t frequency = t.m_relay.registerValue(2522);
    ASSERT_TRUE(t.m_transfer.WriteCommSettings(&doc));
    const auto writes = t.requests(16);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].start, 2520);
    EXPECT_EQ(writes[0].count, 2);
    EXPECT_EQ(t.m_relay.registerValue(2520), 9);
    EXPECT_EQ(t.m_relay.registerValue(2522), frequency);
}

// The transfer object remembers the secondary in amperes and compares it with the context, which
// holds the register's form.
TEST(SettingsCt, ChangeOfTheCtSecondaryIsNoticed)
{
    UiRecorder rec;
    Transfer t(45, 5);
    t.m_transfer.RecordCtSecondary(t.m_ctx);
    EXPECT_EQ(t.m_transfer.m_nReadCtSecondary, 5);
    EXPECT_FALSE(t.m_transfer.CtSecondaryChanged(t.m_ctx));
    t.m_relay.setRegister(2676, 0);
    ASSERT_TRUE(t.m_transfer.ReadSettings());
    EXPECT_EQ(t.m_transfer.m_nReadCtSecondary, 1);
    // The relay said 1 A, and the context now says 5, so the two differ.
    t.m_ctx.m_nCtSecondary = 5;
    EXPECT_TRUE(t.m_transfer.CtSecondaryChanged(t.m_ctx));
    // Models without a selectable CT never ask.
    Transfer plain(6);
    plain.m_ctx.m_nCtSecondary = 0;
    // The remembered 5 and the context's 0 do not match, yet the answer must be no, because the
    // model decides before the values are compared.
    plain.m_transfer.m_nReadCtSecondary = 5;
    EXPECT_FALSE(plain.m_transfer.CtSecondaryChanged(plain.m_ctx));
    // A failed CT read ends the read without the read's own failure line.
    UiRecorder rec2;
    Transfer i6(46);
    i6.m_state.m_bProductionMode = true;
    // The fault applies to reads only, so it does not refuse any of the writes.
    i6.failRegisters(4, 2676, 2676);
    i6.m_transfer.SetViewDocument(i6.m_doc.get());
    EXPECT_FALSE(i6.m_transfer.WriteAndVerifySettings(i6.m_doc.get()));
    EXPECT_FALSE(rec2.logged("Setting Read Fail!", true));
    // This line is logged with false, where the general failure lines carry true, so the flag
    // matters for finding it.
    EXPECT_TRUE(rec2.logged("CT Secondary read failed!!", false));
}

// The job touches neither the views nor the active page and shows no report:
// a Write takes the page's values before it, the views are updated and the
// boxes shown after it, each once.
TEST(SettingsOutcome, ViewsPageAndBoxesStayOutOfTheJob)
{
    struct Case {
        const char* name;
        bool write;
        QStringList calls;
    };
    // The complete sequence is compared, so a missing, repeated or misplaced call fails the test.
    // A read ends with a page reload, while a write starts with a page save.
    const Case cases[] = {
        {"read", false, {"job", "hint 1", "hint 0", "page reload", "box Setting Read Success."}},
        {"write", true, {"page save", "job", "box Setting Write Success."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiRecorder rec;
        Transfer t(6);
        QStringList calls;
        bool inJob = false;
        // Anything signalled while the job runs gets a prefix that no expected list contains, so
        // it fails the comparison even when it comes in the right order.
        auto note = [&](const QString& what) { calls << (inJob ? QStringLiteral("in job: ") + what : what); };
        QObject::connect(t.m_doc.get(), &CKVZSetDoc::viewUpdate,
                         [&](int hint) { note(QStringLiteral("hint %1").arg(hint)); });
        QObject::connect(t.m_doc.get(), &CKVZSetDoc::activePageExchange,
                         [&](bool save) { note(save ? QStringLiteral("page save") : QStringLiteral("page reload")); });
        // The recorder needs an answer for each box; OK lets the operation go on.
        rec.answerWith([&](const QString& text, ui::Icon, ui::Buttons) {
            note(QStringLiteral("box ") + text);
            return int(ui::IdOk);
        });
        // Takes the place of whatever normally runs the job, so it must call the job and pass its
        // result on, or the read or write would not report the true outcome.
        t.m_transfer.m_onLink = [&](const std::function<bool()>& job) {
            calls << QStringLiteral("job");
            inJob = true;
            const bool ok = job();
            inJob = false;
            return ok;
        };
        ASSERT_TRUE(c.write ? t.m_transfer.WriteSettings() : t.m_transfer.ReadSettings());
        EXPECT_EQ(calls, c.calls) << calls.join(u'|').toStdString();
        // A read makes the host invalidate once, a write not at all.
        EXPECT_EQ(t.m_host.m_nInvalidated, c.write ? 0 : 1);
    }
}

} // namespace transfer_test
