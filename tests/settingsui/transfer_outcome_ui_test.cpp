#include "SettingsViewFixture.h"

#include "common/Job.h"

#include <algorithm>

// Read and Write touch the views and the active page only on the GUI thread
// outside their job: a Write takes the page's values before the job, a Read
// updates the views once after it.
namespace transfer_outcome_test {

class TransferHandBack : public SettingsViewTest {
protected:
    // One view update (hint >= 0), page exchange (kSave, kReload) or box.
    struct Call {
        int what;
        bool inJob;          // while a job ran or waited for the GUI thread
        std::size_t sent;    // requests the relay had heard by then
    };
    static constexpr int kSave = -1;
    static constexpr int kReload = -2;
    static constexpr int kBox = -3;

    void watch()
    {
        auto record = [this](int what) {
            const bool inJob = QThread::currentThread() != qApp->thread() || IsServingWorkerCall() ||
                               m_app->m_link.IsBusy();
            m_calls.push_back({what, inJob, m_relay.requestCount()});
        };
        QObject::connect(m_doc.get(), &CKVZSetDoc::viewUpdate, [record](int hint) { record(hint); });
        QObject::connect(m_doc.get(), &CKVZSetDoc::activePageExchange,
                         [record](bool save, PageExchange*) { record(save ? kSave : kReload); });
        m_ui.answerWith([this, record](const QString&, ui::Icon, ui::Buttons buttons) {
            record(kBox);
            return buttons == ui::Buttons::YesNo ? int(ui::IdYes) : int(ui::IdOk);
        });
    }
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        for (const Call& c : m_calls)
            out.push_back(c.what);
        return out;
    }
    // A question may come from the job; nothing else may.
    void expectNoneInJob() const
    {
        for (const Call& c : m_calls)
            EXPECT_TRUE(c.what == kBox || !c.inJob) << "call " << c.what << " while the job ran";
    }

    // Contact output 1's reset delay (0.01 s in register 2543), shown.
    QLineEdit* resetDelay()
    {
        CSettingSheet& sheet = m_view->m_wndSheet;
        EXPECT_TRUE(sheet.SetActivePage(2));
        EXPECT_TRUE(sheet.m_pageContact.Sheet().SetActivePage(1));
        return control<QLineEdit>(sheet.m_pageContact.Sheet().GetPage(1), 2275);
    }

    std::vector<Call> m_calls;
};

TEST_F(TransferHandBack, ReadUpdatesTheViewsOnceAfterItsJob)
{
    open(6);
    m_relay.setRegister(2543, 150);
    QLineEdit* delay = resetDelay();
    ASSERT_NE(delay, nullptr);
    watch();
    ASSERT_TRUE(run(cmd::Read));
    expectNoneInJob();
    // Each once, the success box last.
    EXPECT_EQ(kinds(), std::vector<int>({CKVZSetDoc::kHintRebind, CKVZSetDoc::kHintRefresh, kReload, kBox}));
    EXPECT_EQ(delay->text(), "1.50");

    // A failed read updates nothing.
    m_calls.clear();
    failRegisters(4, 2522, 2522);
    EXPECT_FALSE(m_view->ReadSettings());
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(TransferHandBack, WriteSendsWhatThePageShowedWhenItWasChosen)
{
    open(6);
    ASSERT_TRUE(run(cmd::Read));
    QLineEdit* delay = resetDelay();
    ASSERT_NE(delay, nullptr);
    delay->setText("12.34");   // typed, not yet taken by the page
    watch();
    m_ui.clearBoxes();
    m_relay.clearRequests();
    // The device check answers late; meanwhile the page changes.
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delayMs = 300;
    slow.first = slow.last = 1;
    slow.count = 1;
    m_relay.addFault(slow);
    QTimer::singleShot(0, delay, [delay] { delay->setText("33.00"); });

    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2543), 1234);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_arrContOut[0].dResetDelay, 12.34);
    expectNoneInJob();
    // One save exchange, before anything went out; after it only the
    // question and the success box.
    EXPECT_EQ(std::count_if(m_calls.begin(), m_calls.end(), [](const Call& c) { return c.what == kSave; }), 1);
    for (const Call& c : m_calls)
        EXPECT_TRUE(c.what == kBox || c.sent == 0) << "call " << c.what;
    EXPECT_EQ(boxes(), QStringList({"Are you sure you want to write to Relay?", "Setting Write Success."}));
    EXPECT_EQ(commitCommands(), std::vector<std::uint16_t>({0xFF00}));
}

} // namespace transfer_outcome_test
