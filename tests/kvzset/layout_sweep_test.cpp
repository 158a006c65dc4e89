#include "shell/ShellFixture.h"

#include "app/framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoSetting.h"
#include "settings/ui/SettingViewClass.h"

#include <QFile>

using namespace shelltest;

namespace {

struct SweepCase {
    int code;
    const char* firmware;
};

std::vector<SweepCase> everyModelAtBothFirmwares()
{
    std::vector<SweepCase> cases;
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        for (const char* firmware : {"2.05", "2.06"})
            cases.push_back({code, firmware});
    return cases;
}

// The program with its setting view.
class ProgramTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, *m_app));
    }
};

// Connect, the automatic Read, save, then open the saved file again after
// the disconnect.
class SaveAfterConnect : public ProgramTest, public ::testing::WithParamInterface<SweepCase> {};

using LoadedFileLayout = ProgramTest;

TEST_P(SaveAfterConnect, SavedFileOpensAgainWithTheRelaysValues)
{
    const SweepCase c = GetParam();
    SimulatedRelay sim(c.code, c.firmware);
    // A distinct word in the first setting register shows the Read's values
    // made it through the file.
    const ModelContext ctx = sim::contextOf(c.code, sim.identity);
    const CInfoSetting probe(ctx);
    const CRegEntry& first = *probe.entries().front();
    const std::uint16_t word = std::uint16_t(first.ToRegister() + 1);
    sim.relay.setRegister(std::uint16_t(first.m_nAddress), word);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    m_frame->OnConnect();
    if (c.code == 2) {
        // Its type string is longer than the twelve registers the
        // identification reads, so no relay is ever taken for code 2.
        EXPECT_FALSE(m_app->m_bConnected);
        EXPECT_EQ(boxTexts(), QStringList{"Unable to connect because it does not match the Device ID"});
        return;
    }
    ASSERT_TRUE(m_app->m_bConnected) << logLines().join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }, 20000))
        << logLines().join(u'\n').toStdString();
    const bool sgrModel = c.code == 2 || c.code == 3 || (c.code >= 22 && c.code <= 25);
    EXPECT_EQ(m_app->m_bSgrCurrentAsDouble, !sgrModel || QLatin1String(c.firmware) == "2.06");

    const QString path = m_dir.filePath(QStringLiteral("relay.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(path)) << boxTexts().join(u'|').toStdString();
    m_frame->OnDisconnect();

    clearRecords();
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(m_app->m_bDocumentLoaded);
    EXPECT_EQ(m_app->m_nDeviceCode, c.code);
    EXPECT_EQ(m_app->GetFileFirmwareVersion(), QLatin1String(c.firmware));
    CKVZSetDoc* reopened = document();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_pInfoSetting->entries().front()->ToRegister(), word);
}

// A loaded file keeps its layout: a relay whose firmware uses the other SGR
// layout is refused, and the file still saves and opens as it was.
TEST_F(LoadedFileLayout, RelayWithTheOtherSgrLayoutIsRefusedAndTheFileKeepsItsOwn)
{
    SimulatedRelay sim(22, "2.05");
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_app->m_bSuppressNewDocument = false;
    // A file of this relay's model and options, written at firmware 2.06.
    static_cast<ModelContext&>(*m_app) = sim::contextOf(22, sim.identity);
    m_app->m_strFirmwareVersion = QStringLiteral("2.06");
    m_app->m_bSgrCurrentAsDouble = true;
    NewKVZSetDocument(*m_app);
    const QString path = m_dir.filePath(QStringLiteral("neva.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(path));
    ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
    ASSERT_TRUE(m_app->m_bSgrCurrentAsDouble);

    clearRecords();
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_bConnected);
    EXPECT_EQ(boxTexts(), QStringList{"Unable to connect to the relay. (MPU Version is different.)"});
    EXPECT_TRUE(m_app->m_bSgrCurrentAsDouble);

    const QString again = m_dir.filePath(QStringLiteral("again.vxs"));
    ASSERT_TRUE(document()->OnSaveDocument(again));
    clearRecords();
    ASSERT_NE(m_template->OpenDocumentFile(again), nullptr) << boxTexts().join(u'|').toStdString();
    EXPECT_TRUE(boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SaveAfterConnect, ::testing::ValuesIn(everyModelAtBothFirmwares()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return "code" + std::to_string(info.param.code) + "_fw" +
                                    std::string(info.param.firmware).replace(1, 1, "");
                         });

} // namespace
