#include "ProtectionTestSupport.h"

#include "common/Archive.h"
#include "model/maps/ProtectionInfo.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <set>

// Its own namespace: the test files of a folder are compiled together.
namespace protection_sweep_test {

using prottest::contextFor;
using prottest::FakeRelay;
using prottest::Config;

namespace {

QString describe(const Config& s)
{
    return QString("code %1 P '%2' fw %3 reset %4 sgr %5 ct %6 group %7")
        .arg(s.code)
        .arg(s.optionP)
        .arg(s.firmware)
        .arg(s.resetType)
        .arg(s.sgrDouble)
        .arg(s.ctSecondary)
        .arg(s.group);
}

// The configurations a model can be built in: every option P the element
// list or the map looks at, both firmware thresholds, both layout flags and
// both CT secondaries.
template <class F>
void forEachConfiguration(F&& f)
{
    for (int code = 0; code < 48; ++code)
        for (int group = 0; group < 4; ++group)
            for (const char* p : {"P0", "P1", "P2", "P3", ""})
                for (const char* fw : {"1.19", "1.2", "4.2", "4.21"})
                    for (bool reset : {false, true})
                        for (bool sgr : {false, true})
                            for (int ct : {0, 5})
                                f(Config{code, p, fw, reset, sgr, ct, group});
}

// Every address inside the group's own 133 registers on the four-group
// models, and none of a single-group block outside 2700-2942.
bool addressInPlace(const ModelContext& c, int group, int reg)
{
    if (c.IsTOVK()) {
        const int base = CInfoProtection::GroupBase(group);
        return reg >= base && reg <= base + 132;
    }
    return reg >= 2700 && reg <= 2942;
}

} // namespace

TEST(ProtectionSweep, NoRegisterOrFieldTwiceInOneBlock)
{
    int blocks = 0;
    forEachConfiguration([&](const Config& s) {
        const ModelContext c = contextFor(s);
        CInfoProtection block(c, s.group);
        ++blocks;
        std::set<int> registers;
        std::set<const void*> fields;
        for (const auto& e : block.entries()) {
            const bool newRegister = registers.insert(e->m_nAddress).second;
            const bool newField = fields.insert(e->BoundField()).second;
            if (!newRegister || !newField || !addressInPlace(c, s.group, e->m_nAddress)
                || e->m_nFlags != 3 || e->m_dOffset != 0.0) {
                ADD_FAILURE() << describe(s).toStdString() << ": entry "
                              << e->m_strName.toStdString() << " at " << e->m_nAddress;
                return;
            }
        }
    });
    EXPECT_EQ(blocks, 48 * 4 * 5 * 4 * 2 * 2 * 2);
}

// The configurations a document builds per model: DARO in its three
// variants, TOVK on both firmware layouts, and every group.
std::vector<Config> roundTripConfigurations()
{
    std::vector<Config> v;
    for (int code = 0; code < 48; ++code) {
        for (int group = 0; group < 4; ++group) {
            if (code >= 26 && code <= 29) {
                for (const char* p : {"P0", "P1", "P2"})
                    v.push_back({.code = code, .optionP = p, .firmware = "4.21", .group = group});
            } else if (code == 42 || code == 43 || code == 47) {
                for (const char* fw : {"1.19", "1.2"})
                    v.push_back({.code = code, .firmware = fw, .group = group});
            } else {
                v.push_back({.code = code, .group = group});
                v.push_back({.code = code, .resetType = false, .sgrDouble = false, .group = group});
            }
        }
    }
    return v;
}

// Write a block with distinct values to a relay image of exactly its
// registers, read it back into a fresh block of the same configuration, and
// store it to an archive and load that into a third: values equal throughout.
TEST(ProtectionSweep, RoundTripThroughRelayAndFile)
{
    for (const Config& s : roundTripConfigurations()) {
        SCOPED_TRACE(describe(s).toStdString());
        const ModelContext c = contextFor(s);
        CInfoProtection original(c);
        const auto& entries = original.entries();
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::uint16_t word = std::uint16_t(1 + (i * 977 + s.group * 31) % 65000);
            entries[i]->FromRegister(&word);
        }

        FakeRelay relay;
        for (const auto& e : entries)
            relay.map(e->m_nAddress);
        ASSERT_TRUE(original.WriteToRelay(relay));
        for (const auto& e : entries)
            ASSERT_EQ(relay.image.at(e->m_nAddress), e->ToRegister()) << e->m_nAddress;

        CInfoProtection fromRelay(c);
        ASSERT_TRUE(fromRelay.ReadFromRelay(relay));

        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        Archive store(&buf, Archive::Store);
        original.Serialize(store);
        ASSERT_EQ(buf.size(), original.SerializedSize());
        buf.seek(0);
        CInfoProtection fromFile(c);
        Archive load(&buf, Archive::Load);
        fromFile.Serialize(load);
        EXPECT_TRUE(load.atEnd());

        ASSERT_EQ(fromRelay.GetCount(), original.GetCount());
        for (size_t i = 0; i < entries.size(); ++i) {
            const CRegEntry& a = *entries[i];
            for (const CInfoProtection* copy : {&fromRelay, &fromFile}) {
                const CRegEntry& b = *copy->entries()[i];
                ASSERT_EQ(a.m_nAddress, b.m_nAddress);
                if (a.IsDouble())
                    EXPECT_EQ(*static_cast<const double*>(a.BoundField()),
                              *static_cast<const double*>(b.BoundField()))
                        << a.m_strName.toStdString();
                else
                    EXPECT_EQ(*static_cast<const int*>(a.BoundField()),
                              *static_cast<const int*>(b.BoundField()))
                        << a.m_strName.toStdString();
            }
        }
    }
}

// Each group's block has records of its own: a value set in one group's
// record travels only on that group's registers.
TEST(ProtectionSweep, FourGroupsAreIndependent)
{
    FakeRelay relay;
    std::vector<std::unique_ptr<CInfoProtection>> groups;
    for (int g = 0; g < 4; ++g) {
        groups.push_back(CInfoProtection::Create(contextFor({.code = 47, .firmware = "1.2"}), g));
        for (const auto& e : groups.back()->entries())
            relay.map(e->m_nAddress);
    }
    for (int g = 0; g < 4; ++g)
        groups[size_t(g)]->m_arrIOCR[0].m_dPickup = 1.0 + g;
    for (const auto& b : groups)
        ASSERT_TRUE(b->WriteToRelay(relay));
    for (int g = 0; g < 4; ++g)
        EXPECT_EQ(relay.image.at(CInfoProtection::GroupBase(g) + 1), 100 * (1 + g));
    EXPECT_EQ(relay.writes.size(), 12u);
}

} // namespace protection_sweep_test
