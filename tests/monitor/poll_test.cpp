/*
 * Drives the polls behind the monitor's model, harmonic and command pages against a simulated
 * relay, over a real TCP connection to the local host. A test calls Start for a device code and
 * firmware, builds a poll on the rig's MonitorEnv, sets registers or faults in the simulator, and
 * ticks. Each finished poll leaves its traces in four places that the tests read: the document,
 * the page's texts, the simulator's request log and the recorded message boxes. Start has to come
 * before the poll is built, and the poll, a local of the test, is gone before the rig is.
 */
#include "comm/NetPort.h"
#include "comm/RelayAccess.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoMonitoring.h"
#include "monitor/MonitorFormat.h"
#include "monitor/MonitorPoller.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/model/SimMonitor.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using namespace monitor;
using kvztest::waitFor;

// A model relay on TCP, the program's relay link on it, and a document of
// the model with the monitor view active.
struct Rig {
    // The identity gives the context, and the context sets up both the simulated registers and the
    // document, so the two sides agree on the model. A constructor cannot use ASSERT, so failure
    // is kept in started for Start to check.
    explicit Rig(int code, const char* firmware)
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        id.firmware = firmware;
        ctx = sim::contextOf(code, id);
        sim::setUpModelRelay(relay, ctx, id);
        link.SetRetries(1);
        // The port is asked for only once the simulator has started, since && evaluates from left
        // to right. If either step fails, started stays false.
        started = sim.start() && link.OpenTcp(TcpLine{"127.0.0.1", sim.port(), 1500, true});
        link.m_bConnected = true;
        link.m_nUnitAddress = 1;
        host.m_bConnected = true;
        doc = std::make_unique<CKVZSetDoc>(ctx, host);
        doc->m_bMonitorActive = true;
        env.link = &link;
        env.doc = doc.get();
        env.model = ctx;
        // The flag is read afresh at every call, so a test that clears link.m_bConnected is seen
        // at the next tick. These lambdas hold this, so the rig must stay at one address; it lives
        // behind a unique_ptr.
        env.connected = [this] { return link.m_bConnected.load(); };
        env.language = [] { return 0; };
        // Stands in for the program's disconnect: it counts the call and clears the flag but
        // leaves the TCP connection open. Ticks that still sent requests afterwards would
        // therefore show up in the simulator's log.
        env.disconnect = [this] {
            ++disconnects;
            link.m_bConnected = false;
        };
    }
    // The link is shut down while the simulator can still answer, and only then does the simulator
    // stop. After that the members go in reverse order, the document before the context and host
    // state it was built from.
    ~Rig()
    {
        link.Shutdown();
        sim.stop();
    }

    // The order of declaration matters: sim is built from relay, and doc from ctx and host, so
    // each must come after what it refers to.
    sim::SimRelay relay{1};
    sim::SimTcpLink sim{relay};
    CRelayLink link;
    ModelContext ctx;
    DocumentState host;
    std::unique_ptr<CKVZSetDoc> doc;
    MonitorEnv env;
    int disconnects = 0;
    bool started = false;
};

// The text a field of the page's table shows now.
QString Text(const CModelPagePoll& poll, int group, int row, int field)
{
    // The three indices are positions in the model's own table and are not checked, so a test must
    // use places that this model's page has.
    const ValueField& f = poll.Table().values[std::size_t(group)].rows[std::size_t(row)].fields[std::size_t(field)];
    return FieldText(f, poll.Blocks(), 0);
}

// Googletest makes a new fixture for each test, so recorded boxes never carry over from one test
// to the next. Within one test they do add up, even when Start is called again.
class MonitorPollTest : public ::testing::Test {
protected:
    void Start(int code, const char* firmware = "2.06")
    {
        // The old rig must go first. Assigning straight from make_unique would build the new link
        // and simulator while the old ones were still running.
        m_rig.reset();
        m_rig = std::make_unique<Rig>(code, firmware);
        ASSERT_TRUE(m_rig->started);
    }
    void TearDown() override { m_rig.reset(); }

    // One tick and the end of its poll.
    template <typename Poll>
    bool Poll1(Poll& poll)
    {
        // The count is taken before the tick because the poll ends later, on its own. With 2 polls
        // done, this returns true once the counter reads 3. A tick that starts no poll runs into
        // the ten-second limit and gives false, so tests that expect no poll call Tick themselves.
        const int before = poll.Timer().Polls();
        poll.Tick();
        return waitFor([&] { return poll.Timer().Polls() > before; }, 10000);
    }

    void FailReads(int first, int last)
    {
        // The fault answers function 4, the register reads, and leaves function 6, the writes,
        // alone. A block read fails as soon as it covers a register from first to last, so 1008
        // alone brings down the whole measure read. It stays in force for poll after poll until
        // clearFaults or a new rig.
        sim::Fault f;
        f.kind = sim::FaultKind::Exception;
        f.exception = 4;
        f.function = 4;
        f.first = std::uint16_t(first);
        f.last = std::uint16_t(last);
        m_rig->relay.addFault(f);
    }

    UiRecorder m_ui;
    std::unique_ptr<Rig> m_rig;
};

TEST_F(MonitorPollTest, PageValuesFollowTheRelay)
{
    Start(42);
    CModelPagePoll poll(m_rig->env);
    // The live values move with every read of the measure range (the status
    // read among them): keep the word the relay served for 1008.
    std::atomic<std::uint16_t> served{0};
    // The hook returns 0 to let the read go ahead; the test ends with no failure counted. Reading
    // register 1008 after the poll instead could give a newer value than the one the page
    // received.
    m_rig->relay.addReadHook(1008, 1008, [&served](sim::SimImage& image, std::uint16_t, std::uint16_t) {
        served = image.value(1008);
        return std::uint8_t(0);
    });
    for (int round = 0; round < 3; ++round) {
        // The register counts groups from 0 and the page from 1, so rounds 0, 1 and 2 must show "P
        // 1", "P 2" and "P 3".
        m_rig->relay.setRegister(1509, std::uint16_t(round));
        ASSERT_TRUE(Poll1(poll));
        // The current the relay served last is what the page shows.
        const QString expected = CutText(served.load(), 0.001, 3, 3);
        // Only the magnitude is compared. The angle follows the comma in the same field and is not
        // tracked by the hook.
        EXPECT_TRUE(Text(poll, 0, 0, 0).startsWith(expected + " ,")) << Text(poll, 0, 0, 0).toStdString();
        EXPECT_EQ(Text(poll, 0, 8, 0), QStringLiteral("P %1").arg(round + 1));
    }
    // Measure block, then status block, in runs of at most 125 registers.
    for (const sim::Request& r : m_rig->relay.requests())
        EXPECT_LE(r.count, 125);
    EXPECT_EQ(poll.FailCount(), 0);
}

// Each condition is tried while the other one holds: first connected with the monitor inactive,
// then active without a connection. Events are processed before the check so that a poll wrongly
// started has a chance to show. A request count of zero also proves that opening the link and
// building the poll send nothing.
TEST_F(MonitorPollTest, TicksDoNothingUnlessConnectedAndTheMonitorIsActive)
{
    Start(6);
    CModelPagePoll poll(m_rig->env);
    m_rig->doc->m_bMonitorActive = false;
    poll.Tick();
    m_rig->link.m_bConnected = false;
    m_rig->doc->m_bMonitorActive = true;
    poll.Tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_rig->relay.requestCount(), 0u);
    EXPECT_EQ(poll.Timer().Polls(), 0);
}

// The first two failures only raise the count and show a box. The third calls disconnect once and
// puts the count back to 0, so a later connection starts with all three tries.
TEST_F(MonitorPollTest, ThreeFailedPollsInARowDisconnect)
{
    Start(42);
    CModelPagePoll poll(m_rig->env);
    poll.Activate();
    FailReads(1008, 1008);
    ASSERT_TRUE(Poll1(poll));
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(m_rig->disconnects, 0);
    EXPECT_TRUE(poll.Timer().IsTimerRunning());
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(m_rig->disconnects, 1);
    EXPECT_EQ(poll.FailCount(), 0);
    std::vector<QString> boxes;
    for (const auto& b : m_ui.boxes()) {
        boxes.push_back(b.text);
        EXPECT_EQ(b.icon, ui::Icon::Stop);
    }
    // Three failures give four boxes: the third poll first reports its own number and then
    // announces the disconnect.
    EXPECT_EQ(boxes, (std::vector<QString>{"Upload Fail : 1 times", "Upload Fail : 2 times", "Upload Fail : 3 times",
                                           "upload fail 3 times. disconnect."}));
    // The timer runs on; ticks do nothing until a relay is connected.
    EXPECT_TRUE(poll.Timer().IsTimerRunning());
    // The count is taken after the disconnect, so any request from the next tick would make it
    // differ.
    const std::size_t heard = m_rig->relay.requestCount();
    poll.Tick();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_rig->relay.requestCount(), heard);
}

TEST_F(MonitorPollTest, BoxesComeWithTheTimerStoppedAndTicksNeverPileUp)
{
    Start(0);
    CModelPagePoll poll(m_rig->env);
    poll.Activate();
    // The answer callback runs while the box is up, which is the one moment when the stopped timer
    // can be observed. Exactly one entry also proves that the failed poll showed a single box.
    std::vector<bool> runningDuringBox;
    m_ui.answerWith([&](const QString&, ui::Icon, ui::Buttons) {
        runningDuringBox.push_back(poll.Timer().IsTimerRunning());
        return int(ui::IdOk);
    });
    FailReads(1008, 1008);
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(runningDuringBox, std::vector<bool>{false});
    EXPECT_TRUE(poll.Timer().IsTimerRunning());

    // A tick while the poll is still on the wire is skipped, not queued.
    m_rig->relay.clearFaults();
    // One answer is held back for 300 ms, so the first tick's poll is still running when the
    // second tick comes. Two ticks must then give one poll and one skip.
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delayMs = 300;
    slow.count = 1;
    m_rig->relay.addFault(slow);
    const int polls = poll.Timer().Polls();
    const int skipped = poll.Timer().Skipped();
    poll.Tick();
    poll.Tick();
    EXPECT_EQ(poll.Timer().Skipped(), skipped + 1);
    ASSERT_TRUE(waitFor([&] { return poll.Timer().Polls() == polls + 1; }, 10000));
    // Events are processed once more because a tick that had been queued would start its poll only
    // now and could push the counter past polls + 1.
    QCoreApplication::processEvents();
    EXPECT_EQ(poll.Timer().Polls(), polls + 1);
}

// One failure, a good poll and two more failures make three in all, but never three in a row. If
// the good poll did not clear the count, the last failure would reach 3 and disconnect. Deactivate
// then clears the remaining 2.
TEST_F(MonitorPollTest, AGoodPollOrLeavingThePageStartsTheCountAfresh)
{
    Start(6);
    CModelPagePoll poll(m_rig->env);
    poll.Activate();
    // The status block fails; the measurement block is read first.
    FailReads(1500, 1500);
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(poll.FailCount(), 1);
    m_rig->relay.clearFaults();
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(poll.FailCount(), 0);
    FailReads(1500, 1500);
    ASSERT_TRUE(Poll1(poll));
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(poll.FailCount(), 2);
    poll.Deactivate();
    EXPECT_EQ(poll.FailCount(), 0);
    EXPECT_EQ(m_rig->disconnects, 0);
}

// This model's box carries no running number, and a third failure in a row does not disconnect.
// The status block starts at 1500, so any request from there on would mean the poll had gone on
// after its measure read failed.
TEST_F(MonitorPollTest, BoxRuleNeverDisconnectsAndAFailedMeasureReadSkipsTheStatus)
{
    Start(22);
    CModelPagePoll poll(m_rig->env);
    FailReads(1008, 1008);
    m_rig->relay.clearRequests();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(m_rig->disconnects, 0);
    ASSERT_EQ(m_ui.boxes().size(), 3u);
    for (const auto& b : m_ui.boxes())
        EXPECT_EQ(b.text, "Upload Fail");
    for (const sim::Request& r : m_rig->relay.requests())
        EXPECT_LT(r.start, 1500) << "status read after a failed measurement read";
}

// In the registers used here the index is the register less 2002: 2003 goes to counter 1 and 2009
// to counter 7. A counter that cannot be read keeps its old value, and the poll still counts as
// good, without a box.
TEST_F(MonitorPollTest, DualFeederCountersFollowOneByOne)
{
    Start(38, "1.10");
    CModelPagePoll poll(m_rig->env);
    ASSERT_TRUE(poll.Table().readsFaultCounters);
    m_rig->relay.setRegister(2003, 11);
    m_rig->relay.setRegister(2009, 19);
    ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(m_rig->doc->m_anFaultCounters[1], 11);
    EXPECT_EQ(m_rig->doc->m_anFaultCounters[7], 19);
    // One counter failing: the other seven still update.
    FailReads(2004, 2004);
    m_rig->relay.setRegister(2004, 44);
    m_rig->relay.setRegister(2005, 55);
    ASSERT_TRUE(Poll1(poll));
    EXPECT_NE(m_rig->doc->m_anFaultCounters[2], 44);
    EXPECT_EQ(m_rig->doc->m_anFaultCounters[3], 55);
    EXPECT_EQ(poll.FailCount(), 0);
    EXPECT_TRUE(m_ui.boxes().empty());
}

// The same device code as in the test before, but firmware 1.09 in place of 1.10. The table
// decides through readsFaultCounters, and the request log confirms that the poll obeys it.
TEST_F(MonitorPollTest, OldDualFeederFirmwareReadsNoCounters)
{
    Start(38, "1.09");
    CModelPagePoll poll(m_rig->env);
    EXPECT_FALSE(poll.Table().readsFaultCounters);
    ASSERT_TRUE(Poll1(poll));
    for (const sim::Request& r : m_rig->relay.requests())
        EXPECT_TRUE(r.start < 2003 || r.start > 2009);
}

// The whole page comes from one read of 19 registers, 3000 to 3018. The log is cleared first so
// that the poll's own request must be the only entry.
TEST_F(MonitorPollTest, SynchroCheckPageReadsTheMonitoringBlockAlone)
{
    Start(44);
    CModelPagePoll poll(m_rig->env);
    m_rig->relay.clearRequests();
    ASSERT_TRUE(Poll1(poll));
    const std::vector<sim::Request> log = m_rig->relay.requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].start, 3000);
    EXPECT_EQ(log[0].count, 19);
    EXPECT_EQ(Text(poll, 0, 0, 0), CutText(m_rig->relay.registerValue(3004), 0.01, 2, 2));
    // Each flag beside its word: both sides live.
    const CInfoMonitoring& b = *m_rig->doc->m_pInfoMonitoring;
    EXPECT_EQ(b.m_anAsyncBlockFlags[0], 1);
    EXPECT_EQ(b.m_anAsyncBlockFlags[1], 1);
    EXPECT_GT(b.m_dVs1Magnitude, 60.0);
}

TEST_F(MonitorPollTest, HarmonicsShowTheRelaysFloatsAndAskOnTheFourthFailure)
{
    Start(34);
    CHarmonicPoll poll(m_rig->env);
    m_rig->doc->m_bMonitorActive = false;  // the harmonic page does not look at it
    ASSERT_TRUE(Poll1(poll));
    ASSERT_EQ(poll.Rows().size(), 14u);
    // The float spans two registers, so the expected text is built from both words as the
    // simulator holds them. The check for more than 0 keeps an all-zero image from passing
    // unnoticed.
    const float rms = FloatOfWords(m_rig->relay.registerValue(1232), m_rig->relay.registerValue(1233));
    EXPECT_GT(rms, 0.0f);
    EXPECT_EQ(poll.Rows()[0][1], QString::number(double(rms), 'f', 3));

    // The first three failures empty the rows without a word. The fourth asks whether to go on,
    // and OK brings back all 14 rows filled with zeros, with the link left connected.
    FailReads(1232, 1232);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Poll1(poll));
        EXPECT_TRUE(poll.Rows().empty());
    }
    EXPECT_TRUE(m_ui.boxes().empty());
    ASSERT_TRUE(Poll1(poll));  // the recorder answers OK: zeros are shown
    ASSERT_EQ(m_ui.boxes().size(), 1u);
    EXPECT_EQ(m_ui.boxes()[0].text, "Machine is not connect!\nGo on to Monitoring?");
    ASSERT_EQ(poll.Rows().size(), 14u);
    EXPECT_EQ(poll.Rows()[0][1], "0.000");
    EXPECT_EQ(m_rig->disconnects, 0);
}

// Same path as the fourth failure above, but the answer is Cancel: the poll disconnects once and
// says so in a second box. The answer has to be set before the polls, since the question comes up
// inside the fourth one.
TEST_F(MonitorPollTest, HarmonicQuestionCancelledDisconnects)
{
    Start(36);
    CHarmonicPoll poll(m_rig->env);
    FailReads(1232, 1232);
    m_ui.clearBoxes();
    m_ui.answer(ui::IdCancel);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Poll1(poll));
    EXPECT_EQ(m_rig->disconnects, 1);
    EXPECT_EQ(m_ui.boxTexts(), (QStringList{"Machine is not connect!\nGo on to Monitoring?",
                                            "Communication Line Disconnect!"}));
}

// Each command reaches its register with its value, and the next poll shows
// what it did.
TEST_F(MonitorPollTest, CommandPageCommandsAndTheirEffects)
{
    // The act is run between two polls. The register and value describe the last request it sends,
    // and check looks at the page after the second poll.
    struct Case {
        const char* what;
        int code;
        const char* firmware;
        std::function<void(CCommandPoll&)> act;
        int reg;
        std::uint16_t value;
        std::function<void(CCommandPoll&)> check;
    };
    using S = LampState;
    const Case cases[] = {
        {"four-group open", 42, "2.06", [](CCommandPoll& p) { p.Open(0); }, 500, 0x0000,
         [](CCommandPoll& p) {
             EXPECT_EQ(p.BreakerLamps(0)[0], S::Lit);
             EXPECT_EQ(p.BreakerLamps(0)[1], S::Off);
         }},
        {"four-group group 3", 43, "2.06",
         [](CCommandPoll& p) {
             // The choice counts from 0 and is added to 0xFF00: choice 2 writes 0xFF02, and the
             // page then shows "P 3".
             p.SetGroupChoice(2);
             p.ConfirmGroup();
         },
         510, 0xFF02, [](CCommandPoll& p) { EXPECT_EQ(p.ActiveGroupText(), "P 3"); }},
        {"four-group group without a choice is group 1", 47, "2.06", [](CCommandPoll& p) { p.ConfirmGroup(); }, 510,
         0xFF00, [](CCommandPoll& p) { EXPECT_EQ(p.ActiveGroupText(), "P 1"); }},
        {"dual feeder 1.10 breaker 2 open", 39, "1.10", [](CCommandPoll& p) { p.Open(1); }, 501, 0x0000,
         [](CCommandPoll& p) {
             // Lamp 0 stands for open and lamp 1 for closed. Breaker 1 must still show closed,
             // which proves that the command reached breaker 2 alone.
             EXPECT_EQ(p.BreakerLamps(1)[0], S::Lit);
             EXPECT_EQ(p.BreakerLamps(1)[1], S::Grey);
             EXPECT_EQ(p.BreakerLamps(0)[1], S::Lit);
         }},
        {"dual feeder 1.09 breaker 1 open follows its firmware's registers", 40, "1.09",
         [](CCommandPoll& p) { p.Open(0); }, 500, 0x0000,
         [](CCommandPoll& p) { EXPECT_EQ(p.BreakerLamps(0)[0], S::Lit); }},
        {"dual feeder breaker 2 close", 41, "1.10",
         [](CCommandPoll& p) {
             // Opening first makes sure that the lit closed lamp comes from the close command and
             // not from the state at the start. The log's last entry is then the close.
             p.Open(1);
             p.Close(1);
         },
         501, 0xFF00, [](CCommandPoll& p) { EXPECT_EQ(p.BreakerLamps(1)[1], S::Lit); }},
        {"feeder relay: commands go out, lamps never change", 6, "2.06", [](CCommandPoll& p) { p.Close(0); }, 500,
         0xFF00, [](CCommandPoll& p) { EXPECT_EQ(p.BreakerLamps(0)[0], S::Off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.code, c.firmware);
        // The poll is local to the loop body, so it is gone before the next Start replaces the rig
        // whose env it uses.
        CCommandPoll poll(m_rig->env);
        ASSERT_TRUE(Poll1(poll));
        c.act(poll);
        const std::vector<sim::Request> log = m_rig->relay.requests();
        // The feeder relay's page reads nothing, so without a write its log would be empty and
        // back() would have no element to return. On the other models a missing write would leave
        // a read last, and the function check below would catch it.
        ASSERT_FALSE(log.empty());
        const sim::Request& w = log.back();
        EXPECT_EQ(w.function, 6);
        EXPECT_EQ(w.start, c.reg);
        ASSERT_EQ(w.values.size(), 1u);
        EXPECT_EQ(w.values[0], c.value);
        ASSERT_TRUE(Poll1(poll));
        c.check(poll);
    }
}

// Each tick reads one register at a time: on the four-group models the
// active group first, then the breaker.
TEST_F(MonitorPollTest, CommandPageReadsInItsOrder)
{
    // The reads are listed in the order expected on the wire. The empty list for code 6 means that
    // a tick still counts as a finished poll although it asks the relay nothing.
    struct Case {
        int code;
        const char* firmware;
        std::vector<int> reads;
    };
    const Case cases[] = {
        {42, "2.06", {1509, 1507}},
        {47, "2.06", {1509, 1507}},
        {39, "1.10", {1520, 1521}},
        {38, "1.09", {1504, 1505}},
        {6, "2.06", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Start(c.code, c.firmware);
        m_rig->relay.setRegister(1509, 3);
        CCommandPoll poll(m_rig->env);
        ASSERT_TRUE(Poll1(poll));
        std::vector<int> reads;
        for (const sim::Request& r : m_rig->relay.requests()) {
            EXPECT_EQ(r.function, 4);
            EXPECT_EQ(r.count, 1);
            reads.push_back(r.start);
        }
        EXPECT_EQ(reads, c.reads);
        if (c.code == 42)
            EXPECT_EQ(poll.ActiveGroupText(), "P 4");
    }
}

// A relay command is one job on the link: its question, its write and its
// report all come while the link runs it, and the write goes out on the
// link's thread, not as an exchange the GUI thread waits for.
TEST_F(MonitorPollTest, ARelayCommandIsOneJobOnTheLink)
{
    Start(42);
    // Passes every call on to the link's own access and notes, for each single write, whether it
    // runs on the link's thread. The result is unchanged, so the command behaves as it would
    // without the spy.
    struct Spy : RelayAccess {
        explicit Spy(CRelayLink& l) : link(l) {}
        bool ReadRegisters(int start, int count, CWordArray& out, int offset) override
        {
            return link.Access().ReadRegisters(start, count, out, offset);
        }
        bool WriteRegisters(int start, int count, const CWordArray& in, int offset) override
        {
            return link.Access().WriteRegisters(start, count, in, offset);
        }
        bool WriteSingleRegister(int reg, std::uint16_t value) override
        {
            onLinkThread.push_back(link.IsLinkThread());
            return link.Access().WriteSingleRegister(reg, value);
        }
        CRelayLink& link;
        std::vector<bool> onLinkThread;
    } spy(m_rig->link);
    std::vector<bool> busyAtBox;
    // The hooks in force are copied and only the box is replaced, so the others keep working as
    // installed.
    ui::Hooks hooks = ui::hooks();
    hooks.box = [&](const QString&, ui::Icon, ui::Buttons) {
        busyAtBox.push_back(m_rig->link.IsBusy());
        return int(ui::IdOk);
    };
    ui::setHooks(hooks);
    // Confirmed, then announced: a question and a report, then a report.
    EXPECT_TRUE(RunRelayCommand(RelayCommand::Cb1Close, m_rig->link, spy));
    EXPECT_TRUE(RunRelayCommand(RelayCommand::ResetAnnunciator, m_rig->link, spy));
    EXPECT_EQ(spy.onLinkThread, (std::vector<bool>{true, true}));
    // Two entries belong to the close, its question and its report, and one to the reset. Checking
    // the whole vector also fixes the number of boxes.
    EXPECT_EQ(busyAtBox, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(m_rig->relay.registerValue(500), 0xFF00);
    EXPECT_FALSE(m_rig->link.IsBusy());
}

TEST_F(MonitorPollTest, ModelPageButtonsAndTheirEffects)
{
    // The register and value are those of the write a button's command must send; check runs after
    // another poll has read the effect back.
    struct Case {
        const char* what;
        int code;
        const char* firmware;
        RelayCommand command;
        int reg;
        std::uint16_t value;
        std::function<void(Rig&, MonitorPollTest&, CModelPagePoll&)> check;
    };
    const Case cases[] = {
        {"reset annunciator puts out the trip LED", 0, "2.06", RelayCommand::ResetAnnunciator, 502, 0xFF00,
         [](Rig& r, MonitorPollTest&, CModelPagePoll&) { EXPECT_EQ(WordAt(r.doc->m_pInfoStatus.get(), 1581), 0); }},
        {"open on the feeder relay", 10, "2.06", RelayCommand::Cb1Open, 500, 0,
         [](Rig& r, MonitorPollTest&, CModelPagePoll&) { EXPECT_EQ(WordAt(r.doc->m_pInfoStatus.get(), 1587), 0); }},
        {"reset of the fault counters", 38, "1.10", RelayCommand::ResetFc, 505, 0xFF00,
         [](Rig& r, MonitorPollTest&, CModelPagePoll& p) {
             for (int i = 0; i < kFaultCounterCount; ++i)
                 EXPECT_EQ(r.doc->m_anFaultCounters[i], 0);
             EXPECT_EQ(Text(p, 0, 3, 0), "0");
         }},
        {"breaker wear clear", 42, "2.06", RelayCommand::ClearCbWear, 511, 0xFF00,
         [](Rig&, MonitorPollTest&, CModelPagePoll& p) {
             EXPECT_EQ(Text(p, 0, 3, 0), "0.0");
             EXPECT_EQ(Text(p, 0, 3, 2), "0.0");
         }},
        {"thermal clear", 14, "2.06", RelayCommand::ThermalClear, 507, 0xFF00,
         [](Rig& r, MonitorPollTest&, CModelPagePoll&) {
             // 20 % and rising before; from 0 again after.
             EXPECT_LT(r.doc->m_pInfoMeasure->m_dThermal, 19.0);
         }},
        {"feeder-2 open on the dual feeder", 40, "1.10", RelayCommand::Cb2Open, 501, 0x0000,
         [](Rig& r, MonitorPollTest&, CModelPagePoll&) { EXPECT_EQ(WordAt(r.doc->m_pInfoStatus.get(), 1521), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.code, c.firmware);
        CModelPagePoll poll(m_rig->env);
        ASSERT_TRUE(Poll1(poll));
        // RunCommand is called directly and would not notice a button missing from the page, so
        // the table is searched for the command first.
        bool offered = false;
        for (const Button& b : poll.Table().buttons)
            offered = offered || b.command == c.command;
        EXPECT_TRUE(offered);
        EXPECT_TRUE(RunCommand(m_rig->env, c.command));
        const sim::Request w = m_rig->relay.requests().back();
        EXPECT_EQ(w.function, 6);
        EXPECT_EQ(w.start, c.reg);
        ASSERT_EQ(w.values.size(), 1u);
        EXPECT_EQ(w.values[0], c.value);
        // The command itself only writes. This second poll is what brings the changed registers
        // into the document and the texts that check reads.
        ASSERT_TRUE(Poll1(poll));
        c.check(*m_rig, *this, poll);
    }
}

} // namespace
