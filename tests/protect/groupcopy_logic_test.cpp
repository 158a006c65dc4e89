#include "settings/TransferFixture.h"
#include "settings/protect/GroupCopy.h"

#include <gtest/gtest.h>

using namespace protect;
using settingstest::Transfer;

TEST(GroupCopy, GroupNames)
{
    EXPECT_EQ(groupIndexOf("P1"), 0);
    EXPECT_EQ(groupIndexOf("P2"), 1);
    EXPECT_EQ(groupIndexOf("P3"), 2);
    EXPECT_EQ(groupIndexOf("P4"), 3);
    EXPECT_EQ(groupIndexOf("P5"), 0);
    EXPECT_EQ(groupIndexOf(""), 0);
}

// Group 1 of a four-group relay copied to group 3, written and committed:
// the relay's group-3 registers hold group 1's settings.
TEST(GroupCopy, CopiedGroupReachesTheRelay)
{
    UiRecorder rec;
    Transfer t(42);
    CKVZSetDoc& doc = *t.m_doc;
    ASSERT_TRUE(t.m_transfer.ReadSettings());
    CInfoProtection& g1 = *doc.m_apInfoProtectionGroup[0];
    CInfoProtection& g3 = *doc.m_apInfoProtectionGroup[2];
    g1.m_arrIOCR[1].m_nFunction = 1;
    g1.m_arrIOCR[1].m_dPickup = 12.5;
    g1.m_arrTOCR[0].m_nCurve = 7;
    g1.m_arrTOCR[0].m_dTimeMulti = 0.5;
    g1.m_arrIOCGR[0].m_dDropDelay = 1.25;
    g1.m_ARECL.m_adShotDelay[4] = 12.5;
    g1.m_CBF.m_nFunction = 1;
    g1.m_THERMAL.m_nAlarm = 95;
    const std::uint16_t relayGroupOnePickup = t.m_relay.registerValue(CInfoProtection::GroupBase(0) + 5);
    const CInfoProtection::IOCR groupTwoBefore = doc.m_apInfoProtectionGroup[1]->m_arrIOCR[1];

    std::vector<int> refreshed;
    QObject::connect(&doc, &CKVZSetDoc::groupCopied, [&](int g) { refreshed.push_back(g); });
    EXPECT_EQ(copyGroup(doc, groupIndexOf("P1"), groupIndexOf("P3")), CopyResult::Copied);
    EXPECT_EQ(refreshed, std::vector<int>{2});
    EXPECT_EQ(g3.m_arrIOCR[1].m_dPickup, 12.5);
    EXPECT_EQ(g3.m_ARECL.m_adShotDelay[4], 12.5);
    // Other groups are untouched, and the copy marks nothing modified.
    EXPECT_EQ(doc.m_apInfoProtectionGroup[1]->m_arrIOCR[1].m_dPickup, groupTwoBefore.m_dPickup);
    EXPECT_EQ(doc.m_dwModifiedBits, 0u);

    t.m_host.m_choice = settings::WriteChoice{};
    t.m_host.m_choice.system = false;
    t.m_host.m_choice.group[0] = false;
    t.m_host.m_choice.group[2] = true;
    ASSERT_TRUE(t.m_transfer.WriteSettings());

    // The entries of group 3 carry the copied values to its own registers
    // (group base 4700), and every entry of group 3 equals group 1's.
    const int base = CInfoProtection::GroupBase(2);
    EXPECT_EQ(t.m_relay.registerValue(base + 4), 1);       // IOCR stage 2 Function
    EXPECT_EQ(t.m_relay.registerValue(base + 5), 1250);    // its pickup, 0.01 A
    EXPECT_EQ(t.m_relay.registerValue(base + 9), 7);       // TOCR curve
    EXPECT_EQ(t.m_relay.registerValue(base + 11), 50);     // TOCR time multiplier
    ASSERT_EQ(g1.GetCount(), g3.GetCount());
    for (size_t i = 0; i < g3.entries().size(); ++i) {
        const CRegEntry* from = g1.entries()[i].get();
        const CRegEntry* to = g3.entries()[i].get();
        SCOPED_TRACE(to->m_strName.toStdString());
        EXPECT_EQ(to->m_nAddress - from->m_nAddress, base - CInfoProtection::GroupBase(0));
        EXPECT_EQ(t.m_relay.registerValue(std::uint16_t(to->m_nAddress)), to->ToRegister());
        EXPECT_EQ(to->ToRegister(), from->ToRegister());
    }
    // Group 1 on the relay kept what it had: only group 3 was chosen.
    EXPECT_EQ(t.m_relay.registerValue(CInfoProtection::GroupBase(0) + 5), relayGroupOnePickup);
}

TEST(GroupCopy, RefusedWithoutRelayOrFile)
{
    Transfer t(43);
    CKVZSetDoc& doc = *t.m_doc;
    doc.m_apInfoProtectionGroup[1]->m_UCR.m_dPickup = 0.7;
    t.m_state.m_bConnected = false;
    std::vector<int> refreshed;
    QObject::connect(&doc, &CKVZSetDoc::groupCopied, [&](int g) { refreshed.push_back(g); });
    EXPECT_EQ(copyGroup(doc, 1, 0), CopyResult::NothingLoaded);
    EXPECT_NE(doc.m_apInfoProtectionGroup[0]->m_UCR.m_dPickup, 0.7);
    // A loaded file is enough.
    t.m_state.m_bDocumentLoaded = true;
    EXPECT_EQ(copyGroup(doc, 1, 0), CopyResult::Copied);
    EXPECT_EQ(doc.m_apInfoProtectionGroup[0]->m_UCR.m_dPickup, 0.7);
    // Onto itself: unchanged, and the group is refreshed.
    EXPECT_EQ(copyGroup(doc, 0, 0), CopyResult::Copied);
    EXPECT_EQ(refreshed, (std::vector<int>{0, 0}));
    EXPECT_EQ(copyGroup(doc, 0, 4), CopyResult::NoSuchGroup);

    // A single-group model has no groups to copy between.
    Transfer single(6);
    EXPECT_EQ(copyGroup(*single.m_doc, 0, 1), CopyResult::NoSuchGroup);
}
