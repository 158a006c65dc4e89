/*
 * Runs the production steps, the calibration steps and the event check against a simulated relay,
 * and compares the outcome with what the relay received. A test usually builds a fixture, injects
 * faults or settings, ticks steps or types references, and calls the logic. It then looks at the
 * result labels, the log lines and the recorded register traffic. Labels 0 to 8 belong to the
 * steps, 9 shows the passed count and 10 the error count; their order is not the run order.
 * Request checks take a Modbus function code, 4 for reading input registers and 6 for writing one
 * register.
 */
#include "FactoryFixture.h"

#include "factory/CalibrationLogic.h"
#include "factory/FactoryTexts.h"
#include "records/RecordDownloads.h"

using namespace factorytest;
using factory::LabelState;
using factory::Sound;
using factory::Step;
using factory::Variant;

namespace {

// The parenthesis keeps u8 from being read as a literal prefix, so u8("...") is a call that
// decodes UTF-8 bytes to a QString.
QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// Reduces the result table to its states, so a test can compare all labels at once and notice one
// that changed unexpectedly.
std::vector<LabelState> states(const factory::ProductionLogic& l)
{
    std::vector<LabelState> out;
    for (const auto& r : l.Results())
        out.push_back(r.state);
    return out;
}

} // namespace

TEST(FactoryReference, WordsAreRoundedAndCheckedAgainstTheRange)
{
    using factory::ReferenceRule;
    // The fields are lower limit, upper limit, multiplier, divisor and the decimals shown in the
    // range text. With current5A, "0.29" gives 0.29 * 100 / 5 = 5.8, which rounds to 6.
    const ReferenceRule current{0.01, 100.0, 100, 1, 2};
    const ReferenceRule current5A{0.01, 100.0, 100, 5, 2};
    const ReferenceRule voltage{0.1, 200.0, 10, 1, 1};
    const ReferenceRule low{0.1, 15.0, 10, 1, 1};
    struct Case {
        const char* text;
        ReferenceRule rule;
        std::optional<int> word;
    } cases[] = {
        {"5.00", current, 500},    {"0.2", current, 20},      {"2.01", current, 201},
        {" 3.00 ", current, 300},  {"1.0", current5A, 20},    {"0.29", current5A, 6},
        {"110.0", voltage, 1100},  {"0.15", voltage, 2},      {"15.0", low, 150},
        {"15.05", low, {}},        {"0.05", low, {}},         {"abc", current, {}},
        {"", current, {}},         {"5,00", current, {}},     {"-1", voltage, {}},
        {"1e999", voltage, {}},    {"nan", voltage, {}},      {"99.996", current, 10000},
        {"100.004", current, {}},
    };
    // The limits apply to the typed value, not to the rounded word: "99.996" becomes 10000, while
    // "100.004" is refused although it would round to the same word.
    for (const Case& c : cases) {
        const factory::ReferenceWord w = factory::referenceWord(QString::fromLatin1(c.text), c.rule);
        SCOPED_TRACE(c.text);
        // Must be fatal, because the next lines dereference both optionals when the case expects a
        // word.
        ASSERT_EQ(w.word.has_value(), c.word.has_value());
        if (c.word)
            EXPECT_EQ(*w.word, *c.word);
        else
            EXPECT_EQ(w.refusal, factory::rangeText(c.rule));
    }
}

TEST(FactoryAngles, BandOfFiveDegreesAroundTheExpectedAngle)
{
    // Both edges belong to the band. For 120 it runs from 115.0 to 125.0; for 0 it wraps through
    // 360, from 354.0 up to 5.0, so 359.9 passes and 353.9 does not.
    struct Case {
        double measured;
        int expected;
        bool pass;
    } cases[] = {
        {354.0, 0, true},  {353.9, 0, false}, {5.0, 0, true},    {5.1, 0, false},   {359.9, 0, true},
        {115.0, 120, true}, {125.0, 120, true}, {114.9, 120, false}, {125.1, 120, false}, {0.0, 240, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(factory::angleInBand(c.measured, c.expected), c.pass) << c.measured << " vs " << c.expected;
}

TEST(ProductionRun, FullRunAgainstTheSimulatedRelayPassesEveryStep)
{
    UiRecorder rec;
    Factory f(6);
    // With RTU on, the run is expected to change the serial timeout to 10000 and later to 3000.
    f.host.m_bRtu = true;
    // The address 17 serves as a marker: finding it in register 2523 afterwards proves the file's
    // settings reached the relay.
    f.host.m_strSettingFile = f.writeSettingFile(17);
    f.tickAll();
    // Measuring is on before the run so that the test can see it paused and resumed, which gives
    // the timer sequence true, false, true.
    f.logic->StartMeasuring();

    f.logic->RunTest();

    // The setting file brought new blocks; the next tick reads into them.
    ASSERT_TRUE(f.logic->OnTimer());
    // The factor is an optional, so an empty one also fails this comparison.
    EXPECT_EQ(factory::factorOf(f.t.m_doc->m_pInfoCalFactor.get(), 59000), 1.0);

    // Nine passed steps, then the visible passed count, then the error count, which stays hidden
    // while there are no errors.
    std::vector<LabelState> expected(9, LabelState::Passed);
    expected.push_back(LabelState::Count);
    expected.push_back(LabelState::Hidden);
    EXPECT_EQ(states(*f.logic), expected);
    EXPECT_EQ(f.logic->Results()[9].text, u8("완료 : 9"));
    EXPECT_EQ(f.logic->Passed(), 9);
    EXPECT_EQ(f.logic->FailedCount(), 0);
    EXPECT_EQ(f.host.sounds, std::vector<Sound>{Sound::MissionClear});
    EXPECT_EQ(f.host.timeouts, (std::vector<std::uint32_t>{10000, 3000}));
    EXPECT_TRUE(f.logic->IsMeasuring());
    EXPECT_EQ(f.timer, (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(f.logic->DurationSeconds().has_value());
    EXPECT_GE(f.host.m_nReloads, 2);

    // The relay saw every command of the run.
    EXPECT_EQ(f.t.singleWrites(600), std::vector<std::uint16_t>{0xFF00});
    EXPECT_EQ(f.t.singleWrites(59100), std::vector<std::uint16_t>{0});
    EXPECT_EQ(f.t.singleWrites(504), std::vector<std::uint16_t>{0xFF00});
    EXPECT_EQ(f.t.singleWrites(503), std::vector<std::uint16_t>{0xFF00});
    EXPECT_EQ(f.t.singleWrites(502), std::vector<std::uint16_t>{0xFF00});
    // The event, waveform and breaker counters sit in 2000, 2001 and 2002. They start above zero
    // in the simulation, so zero here shows the erase steps took effect.
    EXPECT_EQ(f.t.m_relay.registerValue(2000), 0);
    EXPECT_EQ(f.t.m_relay.registerValue(2001), 0);
    EXPECT_EQ(f.t.m_relay.registerValue(2002), 0);
    EXPECT_EQ(f.t.m_relay.registerValue(2523), 17);   // shipping and comm settings from the file
    EXPECT_TRUE(f.logic->Flag(Step::LedReset));

    // Step lines in run order, and the records that were checked.
    const char* const order[] = {"LCD/LED 확인 검사", "파형 확인 검사", "이벤트 확인 검사", "출하 설정",
                                 "CB 카운터 지움",     "고장파형 지움 시작", "LED 초기화 완료", "이벤트 지움 시작",
                                 "통신 설정 시작"};
    const auto lines = rec.lines();
    // The position only moves forward, so each step line must come after the one before it. Once a
    // step is missing, the position is at the end and the remaining steps fail as well.
    size_t at = 0;
    for (const char* step : order) {
        while (at < lines.size() && lines[at].text != u8(step))
            ++at;
        EXPECT_LT(at, lines.size()) << step;
    }
    for (const char* done : {"셋팅 파일 다운로드 완료", "CB 카운터 지움 완료", "고장파형 지움 완료", "이벤트 지움 완료",
                             "통신 설정 완료", "웨이브폼 카운터 : 2", "이벤트 데이타 클리어"})
        EXPECT_TRUE(rec.logged(u8(done), false)) << done;
    EXPECT_TRUE(rec.anyLineContains(QStringLiteral("2 : ")));
    // Catches a step that logs an error and still reports a pass.
    for (const auto& l : lines)
        EXPECT_FALSE(l.error) << l.text.toStdString();
}

TEST(ProductionRun, StopOnErrorEndsTheRunAtTheFirstFailure)
{
    UiRecorder rec;
    Factory f(6);
    f.host.m_bRtu = true;
    f.host.m_strSettingFile = f.writeSettingFile(3);
    f.tickAll();
    f.stopOnError(true);
    // Register 600 is written by the first step of the run, so refusing that write makes the very
    // first step fail.
    f.t.failRegisters(6, 600, 600);
    f.logic->StartMeasuring();

    f.logic->RunTest();

    std::vector<LabelState> expected(11, LabelState::Hidden);
    // Label 6 belongs to the step that runs first. The other labels stay hidden, including the
    // error count, even though FailedCount() is 1.
    expected[6] = LabelState::Failed;
    EXPECT_EQ(states(*f.logic), expected);
    EXPECT_EQ(f.logic->FailedCount(), 1);
    EXPECT_EQ(f.host.sounds, std::vector<Sound>{Sound::Buzzer});
    // The second timeout change must happen on the early exit too, or the link would keep the long
    // timeout after a failed run.
    EXPECT_EQ(f.host.timeouts, (std::vector<std::uint32_t>{10000, 3000}));
    EXPECT_FALSE(f.logic->DurationSeconds().has_value());
    // Measuring is off and says so.
    EXPECT_FALSE(f.logic->IsMeasuring());
    EXPECT_EQ(f.logic->MeasuringButtonText(), u8("계측 시작"));
    EXPECT_EQ(f.timer.back(), false);
    // A negative index means no such request was found: the steps after the failure must not even
    // read the waveform count.
    EXPECT_TRUE(f.t.requests(4).empty() || f.t.firstRequestIndex(4, 2001) < 0);
    EXPECT_TRUE(f.t.singleWrites(59100).empty());
}

TEST(ProductionRun, FailuresWithoutStopOnErrorAreCountedAndTheRunGoesOn)
{
    UiRecorder rec;
    Factory f(6);
    f.tickAll();
    // The breaker counter does not clear; the event count cannot be read.
    f.t.m_relay.addReadHook(2002, 2002, [](sim::SimImage& image, std::uint16_t, std::uint16_t) {
        // The hook replaces the value on each read and returns 0, so the read itself succeeds. The
        // clear command goes through, but the read that verifies it still sees 3.
        image.set(2002, 3);
        return std::uint8_t(0);
    });
    f.logic->RunTest();
    const auto cb = f.logic->Results()[3];
    EXPECT_EQ(cb.state, LabelState::Failed);
    EXPECT_EQ(cb.text, u8("에러"));
    EXPECT_TRUE(rec.logged(u8("CB 카운터 지움 실패"), true));
    // The completion line is expected beside the failure line, so the log line alone does not tell
    // whether this step passed; the label does.
    EXPECT_TRUE(rec.logged(u8("CB 카운터 지움 완료"), false));
    // No setting file: shipping fails, communication stays uncounted.
    EXPECT_EQ(f.logic->Results()[2].state, LabelState::Failed);
    EXPECT_EQ(f.logic->Results()[8].state, LabelState::Hidden);
    // The two messages differ in one syllable, so neither check can be satisfied by the other's
    // line.
    EXPECT_TRUE(rec.logged(u8("셋팅 파일을 선택하지 않았습니다."), true));
    EXPECT_TRUE(rec.logged(u8("세팅 파일을 선택하지 않았습니다."), true));
    // Six passed and two failed make eight of the nine steps; the communication step is in neither
    // count.
    EXPECT_EQ(f.logic->Passed(), 6);
    EXPECT_EQ(f.logic->FailedCount(), 2);
    EXPECT_EQ(f.logic->Results()[9].text, u8("완료 : 6"));
    EXPECT_EQ(f.logic->Results()[10].text, u8("에러 : 2"));
    // One buzzer for each failure, and the closing sound still plays because the run reached its
    // end.
    EXPECT_EQ(f.host.sounds, (std::vector<Sound>{Sound::Buzzer, Sound::Buzzer, Sound::MissionClear}));
    EXPECT_TRUE(rec.boxes().empty());
    // Measuring was never started in this test, so the run itself turns it on when it finishes.
    EXPECT_TRUE(f.logic->IsMeasuring());
}

TEST(ProductionRun, CountReadFailuresNeverPassTheEraseSteps)
{
    UiRecorder rec;
    Factory f(6);
    f.logic->SetFlag(Step::WaveErase, true);
    f.logic->SetFlag(Step::EventErase, true);
    // Both erase steps depend on these counts. A failed read must not be taken for a count of
    // zero, which would look like a finished erase.
    f.t.failRegisters(4, 2000, 2001);
    f.logic->RunTest();
    EXPECT_EQ(f.logic->Results()[4].state, LabelState::Failed);
    EXPECT_EQ(f.logic->Results()[5].state, LabelState::Failed);
    EXPECT_FALSE(rec.logged(u8("고장파형 지움 완료"), false));
    EXPECT_FALSE(rec.logged(u8("이벤트 지움 완료"), false));
    EXPECT_TRUE(f.t.singleWrites(503).empty());
}

TEST(ProductionRun, RecordsOfAnotherYearFailTheChecks)
{
    UiRecorder rec;
    sim::FactoryRecords old;
    // Taken relative to today, because the checks compare a record's year with the current one. It
    // must be set before the fixture is built, since the records are handed over in its
    // constructor.
    old.year = QDate::currentDate().year() - 1;
    Factory f(6, Variant::General, old);
    f.logic->SetFlag(Step::WaveCheck, true);
    f.logic->SetFlag(Step::EventCheck, true);
    f.logic->RunTest();
    EXPECT_EQ(f.logic->Results()[0].state, LabelState::Failed);
    EXPECT_EQ(f.logic->Results()[1].state, LabelState::Failed);
    EXPECT_TRUE(rec.anyLineContains(u8("시간 오류  Event Num : 2")));
    EXPECT_TRUE(rec.anyLineContains(u8("시간 오류  Event Num : 1")));
}

TEST(ProductionRun, FirstGenerationCodesRunOnlyTheSettingSteps)
{
    UiRecorder rec;
    Factory f(0);
    f.host.m_strSettingFile = f.writeSettingFile(5);
    f.tickAll();
    f.logic->RunTest();
    std::vector<LabelState> expected(11, LabelState::Hidden);
    // Only the shipping and communication steps apply to this code. The other steps are ticked as
    // far as the variant lists them, yet they stay hidden instead of failing.
    expected[2] = expected[8] = LabelState::Passed;
    expected[9] = LabelState::Count;
    EXPECT_EQ(states(*f.logic), expected);
    EXPECT_TRUE(f.t.singleWrites(600).empty());
    EXPECT_TRUE(f.t.singleWrites(502).empty());
    EXPECT_LT(f.t.firstRequestIndex(4, 2000), 0);
}

TEST(ProductionRun, OnAWorkerTheDocumentAndTheReferencesChangeOnTheirOwnThread)
{
    // Steps and ticks run on the relay link; the setting file and the form's
    // references belong to the GUI thread.
    UiRecorder rec;
    Factory f(45);
    f.host.m_strSettingFile = f.writeSettingFile(17);
    f.logic->SetFlag(Step::Shipping, true);
    std::vector<bool> referencesOnGui;
    // Notes the thread of each reference change; the list must hold exactly one entry at the end,
    // so the run before the tick must not report one.
    f.logic->onChange = [&](factory::ProductionChange c) {
        if (c == factory::ProductionChange::References)
            referencesOnGui.push_back(IsGuiThread());
    };
    // Runs the body as a job and returns after it has ended, so the captured references stay valid
    // and the plain counters can be read without a lock. The document reload has to happen on the
    // GUI thread during this wait.
    auto onWorker = [](const std::function<void()>& body) {
        const JobPtr job = MakeJob([&](CJob&) {
            EXPECT_FALSE(IsGuiThread());
            body();
            return true;
        });
        job->Start();
        AwaitJob(*job);
    };

    onWorker([&] { f.logic->RunTest(); });
    EXPECT_EQ(f.logic->Results()[2].state, LabelState::Passed);
    // Shipping is the only ticked step, and it loads the document once.
    EXPECT_EQ(f.host.m_nReloads, 1);
    EXPECT_EQ(f.host.m_nReloadsOffGui, 0);
    EXPECT_EQ(f.t.m_relay.registerValue(2523), 17);

    // Changes the CT secondary on the relay, so the next tick has to replace the reference texts,
    // this time from a worker.
    f.t.m_relay.setRegister(2676, 0);
    onWorker([&] { EXPECT_TRUE(f.logic->OnTimer()); });
    EXPECT_EQ(f.logic->m_astrReference[0], QStringLiteral("0.2"));
    EXPECT_EQ(referencesOnGui, std::vector<bool>{true});
}

TEST(ProductionRun, ACancelledRunEndsWithTheStepItWasIn)
{
    UiRecorder rec;
    Factory f(6);
    f.host.m_bRtu = true;
    f.tickAll();
    f.logic->StartMeasuring();
    // Cancel from the window's wait, during the first step.
    f.host.onTimeouts = [] { CJob::Current()->Cancel(); };
    // The run has to be inside a job, because the hook cancels whatever CJob::Current() returns on
    // the running thread. RTU mode is needed too, as the hook hangs on the timeout change.
    const JobPtr job = MakeJob([&](CJob&) {
        f.logic->RunTest();
        return true;
    });
    job->Start();
    AwaitJob(*job);

    // The first step's command was sent despite the cancel, but nothing of the later steps
    // follows.
    EXPECT_EQ(f.t.singleWrites(600), std::vector<std::uint16_t>{0xFF00});
    EXPECT_LT(f.t.firstRequestIndex(4, 2001), 0);
    EXPECT_TRUE(f.t.singleWrites(59100).empty());
    // A cancelled step is neither passed nor failed: no label, no sound, and measuring is not
    // resumed.
    EXPECT_EQ(states(*f.logic), std::vector<LabelState>(11, LabelState::Hidden));
    EXPECT_TRUE(f.host.sounds.empty());
    EXPECT_FALSE(f.logic->IsMeasuring());
}

TEST(ProductionRun, NotConnectedRunsNothing)
{
    UiRecorder rec;
    Factory f(6);
    f.tickAll();
    f.t.m_state.m_bConnected = false;
    f.logic->RunTest();
    EXPECT_EQ(states(*f.logic), std::vector<LabelState>(11, LabelState::Hidden));
    EXPECT_TRUE(f.host.sounds.empty());
    // Ticked steps alone cause no traffic; the connection flag is tested before the first request.
    EXPECT_TRUE(f.t.m_relay.requests().empty());
}

TEST(ProductionCalibration, ReferenceThenCommandThenVerdict)
{
    UiRecorder rec;
    Factory f(6);
    f.logic->m_astrReference[0] = QStringLiteral("5.00");

    f.logic->Calibrate(0);

    const auto writes = f.t.requests(6);
    // Fatal, because the checks below index the first three writes.
    ASSERT_GE(writes.size(), 3u);
    // The reference has to reach the relay before the command that calibrates against it. The text
    // "5.00" is sent as 5.00 * 100 = 500.
    EXPECT_EQ(writes[0].start, 59105);
    EXPECT_EQ(writes[0].values, CWordArray{500});
    EXPECT_EQ(writes[1].start, 59101);
    EXPECT_EQ(writes[1].values, CWordArray{0xFF00});
    EXPECT_EQ(writes[2].start, 502);   // the LED reset after the step
    // The fake clock shows two waits of 30 within one calibration.
    EXPECT_EQ(f.host.m_nNow, 1000 + 30 + 30);
    // The relay measures the reference now; the factor columns show the new factors.
    EXPECT_EQ(factory::magnitudeText(f.t.m_doc->m_pInfoMeasureProduction->m_adI[0]), QStringLiteral("5.00"));
    EXPECT_EQ(factory::factorText(*factory::factorOf(f.t.m_doc->m_pInfoCalFactor.get(), 59000)),
              QStringLiteral("1.0007"));
    EXPECT_TRUE(rec.logged(u8("저전류 CAL 성공"), false));
    const auto boxes = rec.boxes();
    // A single calibration reports in a message box, whereas a production run with failures shows
    // none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
}

TEST(ProductionCalibration, FailedVerdictsAndRefusedReferences)
{
    struct Case {
        const char* what;
        const char* reference;
        // Injects the fault into a fresh fixture, after its relay has been set up and before the
        // calibration starts.
        std::function<void(Factory&)> setUp;
        // Tells whether the reference write is expected. It is true even when the command is
        // refused, since the reference goes out first; only a text that is no number stops the
        // step before any write.
        bool writes;
        const char* line;
    } cases[] = {
        {"status read fails", "5.00", [](Factory& f) { f.t.failRegisters(4, 1580, 1605); }, true, "저전류 CAL 실패"},
        {"CAL lamp lit", "5.00",
         [](Factory& f) {
             // The status read succeeds but carries a lit CAL lamp, which has to turn the verdict
             // to failure just as a failed read does.
             f.t.m_relay.addReadHook(1603, 1603, [](sim::SimImage& image, std::uint16_t, std::uint16_t) {
                 image.set(1603, 1);
                 return std::uint8_t(0);
             });
         },
         true, "저전류 CAL 실패"},
        {"command refused", "5.00", [](Factory& f) { f.t.failRegisters(6, 59101, 59101); }, true, "저전류 CAL 실패"},
        {"not a number", "5,0", [](Factory&) {}, false, "저전류 CAL 실패 : 기준값 오류 (0.01~100.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorder and fixture are new for each case, so faults and log lines of one case cannot
        // affect the next.
        UiRecorder rec;
        Factory f(6);
        c.setUp(f);
        f.logic->m_astrReference[0] = QString::fromLatin1(c.reference);
        f.logic->Calibrate(0);
        EXPECT_TRUE(rec.logged(u8(c.line), true));
        EXPECT_FALSE(rec.anyLineContains(u8("성공")));
        EXPECT_EQ(f.t.firstRequestIndex(6, 59105) >= 0, c.writes);
    }
}

TEST(ProductionCalibration, AngleCheckFollowsTheListsAndTheStep)
{
    UiRecorder rec;
    Factory f(38, Variant::Tovb);
    f.logic->m_astrReference[2] = QStringLiteral("0.20");
    f.logic->m_astrReference[3] = QStringLiteral("3.00");
    f.logic->m_anAngleIndex[0] = 2;   // IB expected at 120; the relay measures 0

    // The low-current step must not check angles, although the chosen angle is already wrong at
    // this point.
    f.logic->Calibrate(2);
    EXPECT_EQ(f.t.singleWrites(59105), CWordArray{20});
    EXPECT_EQ(f.t.singleWrites(59106), CWordArray{0xFF00});
    EXPECT_FALSE(rec.anyLineContains(u8("Calibration Error")));

    f.logic->Calibrate(3);
    // The high-current step does check them: 0 measured against 120 expected is outside the band.
    // The angle error is a line of its own and leaves the success line of the step in place.
    EXPECT_TRUE(rec.logged(u8("IB상 Calibration Error : 위상이 5도 이상 벌어짐"), true));
    EXPECT_FALSE(rec.anyLineContains(u8("IC상 Calibration")));
    EXPECT_TRUE(rec.logged(u8("IN상 고전류 CAL 성공"), false));
}

TEST(ProductionMeasuring, TickReadsBlocksAndCountersAndStopsOnFailure)
{
    UiRecorder rec;
    Factory f(6);
    f.logic->StartMeasuring();
    EXPECT_TRUE(f.logic->OnTimer());
    // Events, waveforms and breaker operations, in the order of registers 2000 to 2002.
    EXPECT_EQ(f.logic->Counters(), (std::array<int, 3>{3, 2, 5}));

    // Makes the factor read of the next tick fail; the tick has to return false and switch
    // measuring off itself.
    f.t.failRegisters(4, 59000, 59007);
    EXPECT_FALSE(f.logic->OnTimer());
    EXPECT_TRUE(rec.logged(u8("CAL Factor 업로드 실패"), true));
    EXPECT_FALSE(f.logic->IsMeasuring());
    EXPECT_EQ(f.logic->MeasuringButtonText(), u8("계측 시작"));

    // Without production mode the tick stops before any request.
    f.t.m_relay.clearFaults();
    // Cleared before measuring starts, so the empty list below also shows that StartMeasuring()
    // sends nothing.
    f.t.m_relay.clearRequests();
    f.logic->StartMeasuring();
    f.t.m_state.m_bProductionMode = false;
    EXPECT_FALSE(f.logic->OnTimer());
    EXPECT_TRUE(f.t.m_relay.requests().empty());
    EXPECT_FALSE(f.logic->IsMeasuring());
}

TEST(ProductionMeasuring, SelectableCtModelsFollowTheSecondary)
{
    UiRecorder rec;
    Factory f(45);
    f.logic->StartMeasuring();
    ASSERT_TRUE(f.logic->OnTimer());
    // These defaults belong to the larger secondary. After the register changes they become one
    // fifth, 0.2 and 3.00.
    EXPECT_EQ(f.logic->m_astrReference[0], QStringLiteral("1.0"));
    EXPECT_EQ(f.logic->m_astrReference[1], QStringLiteral("15.00"));
    f.logic->m_astrReference[0] = QStringLiteral("1.0");
    f.logic->Calibrate(0);
    // The word depends on the secondary as well: 1.0 * 100 / 5 = 20, where a divisor of 1 would
    // give 100.
    EXPECT_EQ(f.t.singleWrites(59105), CWordArray{20});

    f.t.m_relay.setRegister(2676, 0);
    // The tick reads the secondary again and overwrites the reference texts, so a typed value does
    // not survive a change.
    ASSERT_TRUE(f.logic->OnTimer());
    EXPECT_EQ(f.logic->m_astrReference[0], QStringLiteral("0.2"));
    EXPECT_EQ(f.logic->m_astrReference[1], QStringLiteral("3.00"));
}

TEST(CalibrationView, LowStepWritesTheReferenceAndTheCommand)
{
    UiRecorder rec;
    Factory f(44);
    factory::CalibrationLogic cal(*f.t.m_doc, f.t.m_access, f.host);
    ASSERT_TRUE(cal.HasBlocks());
    cal.m_astrReference = {QStringLiteral("10.0"), QStringLiteral("110.0")};
    cal.Calibrate(0);
    cal.Calibrate(1);
    // Both references go to the same register, one per step: 10.0 * 10 = 100 and 110.0 * 10 =
    // 1100. The commands differ, 59101 for the first step and 59102 for the second.
    EXPECT_EQ(f.t.singleWrites(59105), (CWordArray{100, 1100}));
    EXPECT_EQ(f.t.singleWrites(59101), CWordArray{0xFF00});
    EXPECT_EQ(f.t.singleWrites(59102), CWordArray{0xFF00});
    EXPECT_NEAR(cal.Factors()[0], 1.0007, 1e-9);
    EXPECT_NEAR(cal.Factors()[1], 1.0014, 1e-9);

    // The CAL bit of the self-diagnosis word lights only the CAL lamp.
    f.t.m_relay.setRegister(3000, 8);
    cal.ToggleMeasuring();
    ASSERT_TRUE(cal.OnTimer());
    // The value 8 has just bit 3 set, which lights the lamp at index 3 and no other.
    EXPECT_EQ(cal.LedFlags(), (std::array<bool, 5>{false, false, false, true, false}));

    // A refused reference and a lost connection.
    cal.m_astrReference[0] = QStringLiteral("0.05");
    // Drops the earlier traffic, so the empty list proves that the refused reference, 0.05 below
    // the limit of 0.1, sent nothing.
    f.t.m_relay.clearRequests();
    cal.Calibrate(0);
    EXPECT_TRUE(f.t.m_relay.requests().empty());
    EXPECT_TRUE(rec.logged(u8("Low Calibration Calibration Fail : 기준값 오류 (0.1~15.0)"), true));
    f.t.m_state.m_bConnected = false;
    EXPECT_FALSE(cal.OnTimer());
    EXPECT_FALSE(cal.IsMeasuring());
    EXPECT_EQ(cal.MeasuringButtonText(), u8("계측 시작"));
}

TEST(CalibrationView, OtherModelsHaveNoBlocks)
{
    Factory f(6);
    factory::CalibrationLogic cal(*f.t.m_doc, f.t.m_access, f.host);
    EXPECT_FALSE(cal.HasBlocks());
    // The references are valid, so the missing blocks are the one reason left for Calibrate() to
    // send nothing.
    cal.m_astrReference = {QStringLiteral("10.0"), QStringLiteral("110.0")};
    cal.Calibrate(0);
    EXPECT_TRUE(f.t.m_relay.requests().empty());
}

TEST(ProductionRecords, EventFileIsReadNewestFirstUpToTheCountPlusOne)
{
    UiRecorder rec;
    Factory f(6, Variant::General, {.events = 4});
    // The count says two while the file holds four.
    f.t.m_relay.addReadHook(2000, 2000, [](sim::SimImage& image, std::uint16_t, std::uint16_t) {
        image.set(2000, 2);
        return std::uint8_t(0);
    });
    // The check gets its file through this callback, which here downloads from the simulated relay
    // through the fixture's host.
    records::EventRecords events(*f.t.m_doc, f.t.m_access, [&f](const QString& remote, const QString& local) {
        return f.host.FetchFile(remote, local);
    });
    ASSERT_TRUE(events.CheckEvents());
    QStringList checked;
    for (const auto& l : rec.lines())
        if (l.text.contains(QStringLiteral("Setting Change")))
            checked << l.text.section(QStringLiteral(" : "), 0, 0) + u'=' + l.text.right(1);
    // Three records fit (count + 1); the fourth is left out; the newest comes first.
    EXPECT_EQ(checked, QStringList({"1=3", "2=2", "3=1"}));
    EXPECT_TRUE(f.t.m_doc->m_strEventText.contains(QStringLiteral("Setting=Change=3")));

    // Outside factory mode the check leaves the relay alone.
    f.t.m_relay.clearRequests();
    // The skipped check returns true, so a caller cannot tell it from a check that passed.
    f.t.m_state.m_bProductionMode = false;
    EXPECT_TRUE(events.CheckEvents());
    EXPECT_TRUE(f.t.m_relay.requests().empty());
}
