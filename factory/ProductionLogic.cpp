/*
 * Runs the production test and the calibration steps of a relay, and supplies the tables that
 * adapt them to the variant and model. RunTest walks runSteps, sends each selected step through
 * RunStep and turns its outcome into a result label and a count. Calibrate writes a reference and
 * a command, rereads the relay and judges the status. Between these, OnTimer refreshes the
 * document's measurement, status and factor blocks and the counters. The free functions then pick
 * columns, registers and angles out of those blocks. Steps may run off the GUI thread, so work on
 * the document's file and the reference edits is passed to the document's thread.
 */
#include "factory/ProductionLogic.h"

#include "comm/RelayAccess.h"
#include "common/Archive.h"
#include "common/Job.h"
#include "common/Numbers.h"
#include "common/UserMessages.h"
#include "factory/FactoryHost.h"
#include "factory/FactoryTexts.h"
#include "model/KVZSetDoc.h"
#include "records/RecordDownloads.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace factory {

namespace {

constexpr int kCbClearRegister = 59100;
constexpr int kCbCounterRegister = 2002;
constexpr int kLcdLedRegister = 600;
constexpr int kAnnunciatorRegister = 502;
constexpr int kCounterRegister = 2000;
// The raised time-out applies during the LCD/LED write on an RTU line; StepLcdLed puts the normal
// one back afterwards.
constexpr std::uint32_t kRaisedTimeoutMs = 10000;
constexpr std::uint32_t kNormalTimeoutMs = 3000;

using text::t;

// Relay files of the record steps come through the host.
records::FileFetcher fetchThrough(FactoryHost& host)
{
    // The fetcher keeps a reference to the host, so it must not outlive it. RunStep uses it within
    // a single step.
    return [&host](const QString& remote, const QString& local) { return host.FetchFile(remote, local); };
}

} // namespace

// ------------------------------------------------------------------ tables

const std::vector<StepRow>& runSteps(Variant v)
{
    // The rows stand in the order the steps run, while the last number is the result label a step
    // writes to. LcdLed runs first, for example, but reports in label 6. The flag marks steps that
    // RunTest skips when IsRecordModel is false. Labels 0 to 8 belong to steps, which leaves two
    // of the 11 results for the counts.
    static const std::vector<StepRow> general = {
        {Step::LcdLed, true, 6},    {Step::WaveCheck, true, 0}, {Step::EventCheck, true, 1},
        {Step::Shipping, false, 2}, {Step::CbClear, true, 3},   {Step::WaveErase, true, 4},
        {Step::LedReset, true, 7},  {Step::EventErase, true, 5}, {Step::Comm, false, 8},
    };
    // This variant has no CbClear step, so the labels that follow 2 move down by one: WaveErase
    // reports in 3 instead of 4 and LcdLed in 5 instead of 6. Labels 0 to 7 leave two of the 10
    // results for the counts.
    static const std::vector<StepRow> tovb = {
        {Step::LcdLed, true, 5},    {Step::WaveCheck, true, 0}, {Step::EventCheck, true, 1},
        {Step::Shipping, false, 2}, {Step::WaveErase, true, 3}, {Step::LedReset, true, 6},
        {Step::EventErase, true, 4}, {Step::Comm, false, 7},
    };
    return v == Variant::Tovb ? tovb : general;
}

const std::vector<CalibrationRow>& calibrationRows(Variant v)
{
    // A row holds the name, the index of the reference edit it uses and the register its command
    // goes to. The commands jump from 59104 to 59106 because 59105 is the register that takes the
    // reference word.
    static const std::vector<CalibrationRow> general = {
        {"저전류 CAL", 0, 59101, true},  {"고전류 CAL", 1, 59102, true},  {"저전압 CAL", 2, 59103, false},
        {"고전압 CAL", 3, 59104, false}, {"저ZCT CAL", 4, 59106, false}, {"고ZCT CAL", 5, 59107, false},
    };
    // The IN steps use commands 59106 and 59107, which the general table gives to its ZCT steps,
    // and take their references from edits 2 and 3.
    static const std::vector<CalibrationRow> tovb = {
        {"IA,IB,IC상 저전류 CAL", 0, 59101, true},
        {"IA,IB,IC상 고전류 CAL", 1, 59102, true},
        {"IN상 저전류 CAL", 2, 59106, true},
        {"IN상 고전류 CAL", 3, 59107, true},
    };
    return v == Variant::Tovb ? tovb : general;
}

ReferenceRule referenceRule(Variant v, int edit, const ModelContext& ctx)
{
    // The general form has current references in edits 0 and 1 and other quantities after them; in
    // the Tovb form each edit is a current.
    const bool current = v == Variant::Tovb || edit < 2;
    if (!current)
        return ReferenceRule{0.1, 200.0, 10, 1, 1};
    ReferenceRule s{0.01, 100.0, 100, 1, 2};
    // The selectable-CT models take the 5 A reference in units of 1/20 A.
    if (v == Variant::General && ctx.IsI6() && ctx.m_nCtSecondary != 0)
        s.divisor = 5;
    return s;
}

// Picks the model name and the starting references from the device code. A code that matches no
// branch keeps what ModelDefaults starts with, and some branches, such as code 2, set the name
// alone and leave the references untouched.
ModelDefaults modelDefaults(Variant v, const ModelContext& ctx)
{
    ModelDefaults d;
    const int c = ctx.m_nDeviceCode;
    auto in = [c](std::initializer_list<int> codes) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    auto currents = [&d](const char* low, const char* high) {
        d.references[0] = QString::fromLatin1(low);
        d.references[1] = QString::fromLatin1(high);
    };
    if (v == Variant::Tovb) {
        d.modelText = ctx.IsTOVB() ? QStringLiteral("VQX-TOVB")
                    : ctx.m_strOrderCode.isEmpty() ? QStringLiteral("error")
                                                   : ctx.m_strOrderCode;
        // The code pairs differ in the references they suggest: 38 and 39 start from 0.20 and
        // 3.00, 40 and 41 from 5.00 and 15.00. Another code leaves the edits as they were.
        if (in({38, 39}))
            d.references = {QStringLiteral("0.20"), QStringLiteral("3.00"), QStringLiteral("0.20"),
                            QStringLiteral("3.00"), {}, {}};
        else if (in({40, 41}))
            d.references = {QStringLiteral("5.00"), QStringLiteral("15.00"), QStringLiteral("5.00"),
                            QStringLiteral("15.00"), {}, {}};
        return d;
    }
    const QString order = ctx.m_strOrderCode;
    if (in({0, 18, 19})) {
        d.modelText = QStringLiteral("VQX-TOVA-1A");
        currents("1.00", "3.00");
    } else if (in({1, 20, 21})) {
        d.modelText = QStringLiteral("VQX-TOVA-5A");
        currents("5.00", "15.00");
    } else if (in({2, 22, 23})) {
        d.modelText = QStringLiteral("VQX-NEVA-1A");
    } else if (in({3, 24, 25})) {
        d.modelText = QStringLiteral("VQX-NEVA-5A");
        d.references = {QStringLiteral("5.00"), QStringLiteral("15.00"), QStringLiteral("10.0"),
                        QStringLiteral("110.0"), QStringLiteral("1.5"), QStringLiteral("10.0")};
    } else if (in({4, 26, 27})) {
        d.modelText = QStringLiteral("VQX-DARO-1A");
    } else if (in({5, 28, 29})) {
        d.modelText = QStringLiteral("VQX-DARO-5A");
        d.references = {QStringLiteral("5.0"), QStringLiteral("15.0"), QStringLiteral("10.0"),
                        QStringLiteral("110.0"), {}, {}};
    } else if (in({6, 7})) {
        d.modelText = QStringLiteral("VQX-RUNA");
        currents("1.00", "3.00");
    } else if (in({8, 9})) {
        d.modelText = QStringLiteral("VQX-RUNA");
        currents("5.00", "15.00");
    } else if (in({10, 11})) {
        d.modelText = QStringLiteral("VQX-RUNAIR");
        currents("1.00", "2.00");
    } else if (in({12, 13})) {
        d.modelText = QStringLiteral("VQX-RUNAIE");
        currents("1.00", "3.00");
    } else if (in({14, 15})) {
        d.modelText = QStringLiteral("VQX-MIRA");
        currents("1.00", "3.00");
    } else if (in({16, 17})) {
        d.modelText = QStringLiteral("VQX-MIRA");
        currents("5.00", "15.00");
    } else if (in({30, 31})) {
        d.modelText = QStringLiteral("VQX-TOVAS(96P)");
        currents("1.00", "3.00");
    } else if (in({32, 33})) {
        d.modelText = QStringLiteral("VQX-TOVAS(96P)");
        currents("5.00", "30.00");
    } else if (in({34, 35})) {
        d.modelText = QStringLiteral("VQX-TOVAC");
        currents("1.00", "3.00");
    } else if (in({36, 37})) {
        d.modelText = QStringLiteral("VQX-TOVAC");
        currents("5.00", "30.00");
    } else if (in({42, 43})) {
        d.modelText = order;
        currents("1.00", "15.00");
    } else if (in({45, 46})) {
        d.modelText = order;
        // For these codes the device code does not settle the current rating, so the model context
        // is asked for it.
        if (ctx.IsRated1A())
            currents("0.2", "3.00");
        else
            currents("1.0", "15.00");
    } else if (c == 47) {
        d.modelText = order;
        if (ctx.IsRated1A())
            currents("0.20", "3.00");
        else
            currents("1.00", "15.00");
    }
    return d;
}

bool angleInBand(double measured, int expected)
{
    // Compares in whole tenths of a degree, the precision angleText shows, so a displayed 5.0 and
    // the verdict agree: 5.04 becomes 50 and passes, 5.06 becomes 51 and fails against an expected
    // 0.
    const long long tenths = std::llround(measured * 10.0);
    // Zero needs its own test because an angle just below it reads as nearly 360, which a plain
    // range around 0 would miss.
    if (expected == 0)
        return tenths <= 50 || tenths >= 3540;
    // For an expected 120 the band is 1150 to 1250 tenths, both ends included.
    return tenths >= (expected - 5) * 10LL && tenths <= (expected + 5) * 10LL;
}

QString magnitudeText(double v)
{
    // Cuts the value to two decimals instead of rounding it up: 1.239 shows as 1.23.
    return num::fixed(std::floor(v * 100.0) / 100.0, 2);
}

QString angleText(double v)
{
    return num::fixed(v, 1);
}

QString factorText(double v)
{
    return num::fixed(v, 4);
}

std::optional<double> factorOf(const CRegBlock* block, int reg)
{
    // A missing block, an unknown register and an entry that is not a double give the same empty
    // result, so the caller has one case to handle.
    if (!block)
        return std::nullopt;
    for (const auto& e : block->entries())
        if (e->m_nAddress == reg && e->IsDouble())
            return *static_cast<const double*>(e->BoundField());
    return std::nullopt;
}

// Lists the measured columns in display order. The order and number must match factorColumns for
// the same variant and model: eight for Tovb, five for NEVA and DARO, four otherwise.
std::vector<Phasor> measurementColumns(Variant v, const CKVZSetDoc& doc)
{
    const CInfoMeasure_Production* m = doc.m_pInfoMeasureProduction.get();
    if (!m)
        return {};
    // The arrays alternate magnitude and angle, so phasor i sits at 2i and 2i + 1; phasor 3, for
    // instance, is read from elements 6 and 7.
    auto at = [](const double* pairs, int i) { return Phasor{pairs[2 * i], pairs[2 * i + 1]}; };
    std::vector<Phasor> out{at(m->m_adI, 0)};
    const ModelContext& ctx = doc.Model();
    if (v == Variant::Tovb) {
        for (int i = 1; i < 4; ++i)
            out.push_back(at(m->m_adI, i));
        for (int i = 0; i < 4; ++i)
            out.push_back(at(m->m_adI2, i));
    } else if (ctx.IsNEVA()) {
        out.push_back(at(m->m_adI, 1));
        out.push_back(at(m->m_adI, 2));
        out.push_back(at(m->m_adV, 3));
        out.push_back(Phasor{m->m_dIsMag, m->m_dIsAng});
    } else if (ctx.IsDARO()) {
        for (int i = 0; i < 4; ++i)
            out.push_back(at(m->m_adV, i));
    } else {
        for (int i = 1; i < 4; ++i)
            out.push_back(at(m->m_adI, i));
    }
    return out;
}

std::vector<std::pair<int, int>> factorColumns(Variant v, const ModelContext& ctx)
{
    std::vector<std::pair<int, int>> out;
    if (v == Variant::Tovb) {
        // Eight consecutive register pairs, from 59000 and 59001 for k = 0 up to 59014 and 59015
        // for k = 7.
        for (int k = 0; k < 8; ++k)
            out.emplace_back(59000 + 2 * k, 59001 + 2 * k);
    } else if (ctx.IsNEVA()) {
        // The registers are not in column order: the fourth column, the voltage at index 3 of
        // m_adV, takes 59017 and 59018, the same pair that DARO uses for that voltage in its last
        // column.
        out = {{59000, 59001}, {59002, 59003}, {59004, 59005}, {59017, 59018}, {59008, 59009}};
    } else if (ctx.IsDARO()) {
        out = {{59000, 59001}, {59011, 59012}, {59013, 59014}, {59015, 59016}, {59017, 59018}};
    } else {
        out = {{59000, 59001}, {59002, 59003}, {59004, 59005}, {59006, 59007}};
    }
    return out;
}

std::vector<PhaseAngle> phaseAngles(Variant v, const CKVZSetDoc& doc, int stepIndex)
{
    const CInfoMeasure_Production* m = doc.m_pInfoMeasureProduction.get();
    if (!m)
        return {};
    const ModelContext& ctx = doc.Model();
    auto u = [](const char* s) { return QString::fromUtf8(s); };
    if (v == Variant::Tovb) {
        // The step index matters for the Tovb variant alone: step 2 checks just the IN angle. The
        // odd array indexes used here and below are the angle halves of the pairs, and the last
        // number names the selection list that holds the expected angle.
        if (stepIndex == 2)
            return {{u("IN상 "), m->m_adI[7], 2}};
        return {{u("IB상 "), m->m_adI[3], 0}, {u("IC상 "), m->m_adI[5], 1}, {u("IN상 "), m->m_adI[7], 2}};
    }
    if (ctx.IsNEVA())
        return {{u("IB상 "), m->m_adI[3], 0}, {u("IC상 "), m->m_adI[5], 1}, {u("ZCT상 "), m->m_dIsAng, 2},
                {u("VN상 "), m->m_adV[7], 3}};
    if (ctx.IsDARO())
        return {{u("VB상 "), m->m_adV[3], 0}, {u("VC상 "), m->m_adV[5], 1}, {u("IA상 "), m->m_adI[1], 2}};
    return {{u("IB상 "), m->m_adI[3], 0}, {u("IC상 "), m->m_adI[5], 1}, {u("IN상 "), m->m_adI[7], 2}};
}

// ------------------------------------------------------------------ logic

ProductionLogic::ProductionLogic(Variant v, CKVZSetDoc& doc, ModelContext& ctx, RelayAccess& relay,
                                 FactoryHost& host)
    : FactoryLogic(doc, relay, host), m_variant(v), m_ctx(ctx),
      m_results(v == Variant::Tovb ? 10 : 11)
{
}

bool ProductionLogic::IsRecordModel() const
{
    // Codes 0 and 1 go without the record steps in RunTest, and in the general variant without the
    // counter read in OnTimer.
    return m_ctx.m_nDeviceCode != 0 && m_ctx.m_nDeviceCode != 1;
}

bool ProductionLogic::Flag(Step s) const
{
    return m_abFlags[size_t(s)];
}

void ProductionLogic::SetFlag(Step s, bool on)
{
    m_abFlags[size_t(s)] = on;
}

void ProductionLogic::SelectAllSteps()
{
    // Works as a toggle: one call selects the steps of this variant, the next clears them,
    // whatever was ticked singly in between.
    m_bSelectAll = !m_bSelectAll;
    for (const StepRow& r : runSteps(m_variant))
        m_abFlags[size_t(r.step)] = m_bSelectAll;
    Notify(Change::Flags);
}

int ProductionLogic::CounterCount() const
{
    if (m_variant == Variant::Tovb)
        return 2;
    return m_ctx.IsNEVA() || m_ctx.IsDARO() ? 2 : 3;
}

void ProductionLogic::ApplyCtDefaults()
{
    // Reduces the CT state to 5 or 1 and compares it with the last one applied. Without that
    // comparison each tick would overwrite references the user has typed.
    const int state = m_ctx.m_nCtSecondary != 0 ? 5 : 1;
    if (state == m_nCtState)
        return;
    m_nCtState = state;
    const ModelDefaults d = modelDefaults(m_variant, m_ctx);
    // Just the two current references depend on the CT; the other edits keep their contents.
    m_astrReference[0] = d.references[0];
    m_astrReference[1] = d.references[1];
    Notify(Change::References);
}

bool ProductionLogic::OnTimer()
{
    if (!m_host.IsConnected() || !m_host.IsProductionMode()) {
        StopMeasuring();
        return false;
    }
    if (m_variant == Variant::General && (m_ctx.IsRUNAI6() || m_ctx.IsTOVKI6())) {
        // The CT register must be read first, since ApplyCtDefaults decides by the value this read
        // puts in the model state.
        if (!m_host.ReadCtSecondary()) {
            StopMeasuring();
            return false;
        }
        // The references are the form's: they change on its thread.
        CallOnThreadOf(&m_doc, [this] { ApplyCtDefaults(); });
    }
    // The first failure skips the remaining reads and stops measuring below, so one broken tick
    // gives one report and not a series.
    bool ok = ReadMeasurements() && ReadStatusLeds() && ReadCalFactors();
    if (ok && (m_variant == Variant::Tovb || IsRecordModel()))
        ok = ReadCounters();
    if (!ok)
        StopMeasuring();
    return ok;
}

bool ProductionLogic::ReadMeasurements()
{
    if (!readBlock(m_doc.m_pInfoMeasureProduction.get(), m_relay, m_host, text::kMeasureUploadFail))
        return false;
    Notify(Change::Measurements);
    return true;
}

bool ProductionLogic::ReadStatusLeds()
{
    if (!readBlock(m_doc.m_pInfoStatusProduction.get(), m_relay, m_host, text::kLedUploadFail))
        return false;
    Notify(Change::Leds);
    return true;
}

bool ProductionLogic::ReadCounters()
{
    const int n = CounterCount();
    CWordArray w(size_t(n), 0);
    if (!m_relay.ReadRegisters(kCounterRegister, n, w, 0)) {
        Error(t(text::kCounterUploadFail), true);
        return false;
    }
    // The stored counters change after the whole read has succeeded, so a failed read leaves the
    // previous values on display.
    for (int i = 0; i < n; ++i)
        m_anCounters[size_t(i)] = w[size_t(i)];
    Notify(Change::Counters);
    return true;
}

std::array<bool, 6> ProductionLogic::LedFlags() const
{
    const CInfoStatus_Production* s = m_doc.m_pInfoStatusProduction.get();
    if (!s)
        return {};
    return {s->m_nSysErrLed != 0,    s->m_nMemFail != 0,  s->m_nSettingFail != 0,
            s->m_nADConvFail != 0,   s->m_nAutoCalib != 0, s->m_nTripCircuitSuper != 0};
}

bool ProductionLogic::ResetLeds()
{
    // When connected, the LedReset flag follows the outcome of the write. Without a connection the
    // flag stays as it is and the result is false, but the view is still notified.
    bool ok = false;
    if (m_host.IsConnected()) {
        ok = m_relay.WriteSingleRegister(kAnnunciatorRegister, kCommand);
        if (ok)
            m_host.Pause(kStepPauseMs);
        SetFlag(Step::LedReset, ok);
    }
    Notify(Change::Flags);
    return ok;
}

void ProductionLogic::Calibrate(int index)
{
    const auto& rows = calibrationRows(m_variant);
    // An index outside this variant's table is ignored without a message: 4 is valid for the
    // general variant and out of range for Tovb, which has four rows.
    if (index < 0 || index >= int(rows.size()) || !m_host.IsConnected())
        return;
    const CalibrationRow& row = rows[size_t(index)];
    const QString name = QString::fromUtf8(row.name);
    // The rule goes by the row's edit, not by the step index, so that the value and its limits
    // come from the same field.
    const ReferenceWord ref = referenceWord(m_astrReference[size_t(row.edit)], referenceRule(m_variant, row.edit, m_ctx));
    if (!ref.word) {
        Error(refusedReferenceText(name, text::kFailedSuffix, ref.refusal), true);
        return;
    }
    if (!writeCalibrationStep(m_relay, m_host, *ref.word, row.command)) {
        Error(name + t(text::kFailedSuffix), true);
        return;
    }
    // After the step: fresh lamps, values and factors, then the angles.
    ResetLeds();
    // A failed read here reports itself and does not end the sequence. Neither these results nor
    // the angle check decide the verdict; ReportCalibration reads the status again for that.
    ReadMeasurements();
    ReadStatusLeds();
    ReadCalFactors();
    CheckPhaseAngles(index);
    ReportCalibration(name);
}

void ProductionLogic::ReportCalibration(const QString& name)
{
    // A status that cannot be read is no proof of a good calibration.
    const bool read = ReadStatusLeds();
    const CInfoStatus_Production* s = m_doc.m_pInfoStatusProduction.get();
    // Success needs a status read just now, since the block would otherwise still hold the value
    // of an earlier read, and a clear m_nAutoCalib in it.
    if (read && s && s->m_nAutoCalib == 0) {
        const QString text = name + t(text::kSucceededSuffix);
        ui::log(text);
        ui::messageBox(text, ui::Icon::Information);
    } else {
        const QString text = name + t(text::kFailedSuffix);
        ui::log(text, true);
        ui::messageBox(text, ui::Icon::Stop);
    }
}

bool ProductionLogic::CheckPhaseAngles(int stepIndex)
{
    bool all = true;
    // The loop goes on after a bad angle, so each phase out of its band gets its own log entry and
    // box.
    for (const PhaseAngle& p : phaseAngles(m_variant, m_doc, stepIndex)) {
        // Keeps the selection inside the table of expected angles; an index of -1, for example, is
        // taken as 0.
        const int list = std::clamp(m_anAngleIndex[size_t(p.list)], 0, 4);
        if (angleInBand(p.angle, kExpectedAngles[list]))
            continue;
        all = false;
        const QString text = p.name + t(text::kPhaseError);
        ui::log(text, true);
        ui::messageBox(text, ui::Icon::Stop);
    }
    return all;
}

void ProductionLogic::ClearResults()
{
    // Stops before the pass count label, so the step labels are cleared and the count labels stay.
    for (int i = 0; i < PassCountLabel(); ++i)
        m_results[size_t(i)] = ResultLabel{};
    Notify(Change::Results);
}

void ProductionLogic::StepPassed(int label)
{
    m_results[size_t(label)] = ResultLabel{LabelState::Passed, t(text::kPassed)};
    ++m_nPassed;
    Notify(Change::Results);
}

void ProductionLogic::StepFailed(int label)
{
    m_results[size_t(label)] = ResultLabel{LabelState::Failed, t(text::kFailed)};
    ++m_nFailed;
    Notify(Change::Results);
    m_host.Play(Sound::Buzzer);
}

void ProductionLogic::RunTest()
{
    // Measuring goes off before the run and comes back at its normal end. A run that ends early,
    // through a lost connection, a cancelled job or stop on error, leaves it off.
    StopMeasuring();
    for (ResultLabel& r : m_results)
        r = ResultLabel{};
    m_nPassed = m_nFailed = 0;
    m_nDurationSeconds.reset();
    Notify(Change::Results);
    const std::int64_t start = m_host.NowMs();
    if (!m_host.IsConnected())
        return;

    for (const StepRow& row : runSteps(m_variant)) {
        // A record step is skipped for these models even when its flag is set, and leaves no label
        // or count behind.
        if (row.recordStep && !IsRecordModel())
            continue;
        if (!Flag(row.step))
            continue;
        const Outcome o = RunStep(row.step);
        // Cancelled while the window waited: the run ends with this step.
        if (CJob::CurrentIsCancelled())
            return;
        // An Uncounted outcome matches neither branch: its label stays blank and the run goes on.
        if (o.kind == Outcome::Pass) {
            StepPassed(row.label);
        } else if (o.kind == Outcome::Fail) {
            StepFailed(row.label);
            // Ending here skips the totals, the duration and the closing sound; the label of the
            // failed step is already set.
            if (m_host.IsStopOnError())
                return;
        }
    }

    // A count of zero leaves its label blank, so a run without failures shows the pass count
    // alone.
    if (m_nPassed > 0)
        m_results[size_t(PassCountLabel())] = ResultLabel{LabelState::Count, t(text::kPassCount).arg(m_nPassed)};
    if (m_nFailed > 0)
        m_results[size_t(FailCountLabel())] = ResultLabel{LabelState::Failed, t(text::kFailCount).arg(m_nFailed)};
    Notify(Change::Results);
    // Whole seconds, with the rest dropped: 61999 ms gives 61.
    m_nDurationSeconds = int((m_host.NowMs() - start) / 1000);
    Notify(Change::Duration);
    m_host.Play(Sound::MissionClear);
    StartMeasuring();
}

ProductionLogic::Outcome ProductionLogic::RunStep(Step s)
{
    auto verdict = [](bool ok) { return Outcome{ok ? Outcome::Pass : Outcome::Fail}; };
    // The record routines live for this step only, on the document as it is now.
    records::EventRecords events(m_doc, m_relay, fetchThrough(m_host));
    records::WaveformRecords waves(m_doc, m_relay, fetchThrough(m_host));
    // They run in place: the step is itself one job on the relay link.
    switch (s) {
    case Step::LcdLed:
        return verdict(StepLcdLed());
    case Step::WaveCheck:
        ui::log(t(text::kWaveCheck));
        return verdict(waves.ReadWaveformList());
    case Step::EventCheck:
        ui::log(t(text::kEventCheck));
        return verdict(events.CheckEvents());
    case Step::Shipping:
        return verdict(StepShipping());
    case Step::CbClear:
        return verdict(StepCbClear());
    case Step::WaveErase: {
        ui::log(t(text::kWaveEraseStart));
        const bool ok = waves.ClearWaveforms();
        if (ok)
            ui::log(t(text::kWaveEraseDone));
        return verdict(ok);
    }
    case Step::LedReset: {
        const bool ok = ResetLeds();
        if (ok)
            ui::log(t(text::kLedResetDone));
        // ResetLeds has just set this flag to its own outcome. Setting it again keeps the step
        // selected, so a failed reset is still part of the next run.
        SetFlag(Step::LedReset, true);
        Notify(Change::Flags);
        return verdict(ok);
    }
    case Step::EventErase: {
        ui::log(t(text::kEventEraseStart));
        const bool ok = events.ClearEvents();
        if (ok)
            ui::log(t(text::kEventEraseDone));
        return verdict(ok);
    }
    case Step::Comm: {
        const std::optional<bool> ok = StepComm();
        // An empty result means there was no file to send, which counts as neither a pass nor a
        // failure.
        if (!ok)
            return Outcome{Outcome::Uncounted};
        return verdict(*ok);
    }
    }
    return Outcome{Outcome::Uncounted};
}

bool ProductionLogic::StepLcdLed()
{
    ui::log(t(text::kLcdLedCheck));
    const bool raise = m_host.IsRtuMode();
    // The longer time-out covers this one write. It is taken back before the result is looked at,
    // so a failed write does not leave the slow setting on later exchanges.
    if (raise)
        m_host.SetSerialTimeouts(kRaisedTimeoutMs);
    const bool ok = m_relay.WriteSingleRegister(kLcdLedRegister, kCommand);
    if (raise)
        m_host.SetSerialTimeouts(kNormalTimeoutMs);
    return ok;
}

ProductionLogic::Load ProductionLogic::LoadSettingFile()
{
    // The document and its views belong to the GUI thread: the file is read
    // there, while the step waits.
    Load load = Load::NoFile;
    // The lambda writes to a local by reference, which relies on the call not returning before the
    // lambda has run.
    CallOnThreadOf(&m_doc, [&] { load = ReadSettingFile(); });
    return load;
}

ProductionLogic::Load ProductionLogic::ReadSettingFile()
{
    const QString path = m_host.DefaultSettingFile();
    if (path.isEmpty())
        return Load::NoFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Load::OpenFailed;
    // The archive reports bad data by throwing. The exception is turned into ReadFailed here, on
    // the thread that reads, so the waiting step gets an ordinary result.
    try {
        Archive ar(&file, Archive::Load);
        m_doc.Serialize(ar);
    } catch (const ArchiveError& e) {
        ui::log(QString::fromStdString(e.what()), true);
        return Load::ReadFailed;
    }
    // The file may bring another model's blocks: every view rebinds.
    m_host.DocumentReloaded(m_doc);
    return Load::Loaded;
}

bool ProductionLogic::StepShipping()
{
    ui::log(t(text::kShipping));
    bool ok = false;
    switch (LoadSettingFile()) {
    // Here a missing file is a failed step, unlike in StepComm, where it is not counted.
    case Load::NoFile:
        Error(t(text::kNoSettingFile), true);
        return false;
    case Load::OpenFailed:
    case Load::ReadFailed:
        ui::log(t(text::kSettingFileOpenFail), true);
        if (m_host.IsStopOnError())
            ui::messageBox(t(text::kSettingFileOpenFailBox), ui::Icon::Stop);
        break;
    case Load::Loaded:
        ok = m_host.WriteAndVerifySettings(m_doc);
        break;
    }
    if (ok || !m_host.IsStopOnError())
        ui::log(t(text::kSettingFileDone));
    return ok;
}

bool ProductionLogic::StepCbClear()
{
    ui::log(t(text::kCbClear));
    bool ok = true;
    if (!m_relay.WriteSingleRegister(kCbClearRegister, 0)) {
        Error(t(text::kCbClearFail), true);
        ok = false;
    } else {
        // The relay gets the pause before the counter is read back. An accepted write is not
        // enough for a pass: the counter itself must read zero.
        m_host.Pause(kStepPauseMs);
        CWordArray w(1, 0);
        if (!m_relay.ReadRegisters(kCbCounterRegister, 1, w, 0)) {
            Error(t(text::kCbReadFail), true);
            ok = false;
        } else if (w[0] != 0) {
            ui::log(t(text::kCbClearFail), true);
            if (m_host.IsStopOnError())
                ui::messageBox(t(text::kCbClearFailBox), ui::Icon::Stop);
            ok = false;
        }
    }
    if (ok || !m_host.IsStopOnError())
        ui::log(t(text::kCbClearDone));
    return ok;
}

// Has three results: empty when no file is chosen or it cannot be opened, false when its contents
// cannot be read or the transfer fails, true when the settings were written.
std::optional<bool> ProductionLogic::StepComm()
{
    ui::log(t(text::kCommStart));
    switch (LoadSettingFile()) {
    case Load::NoFile:
        ui::log(t(text::kNoSettingFileComm), true);
        if (m_host.IsStopOnError())
            ui::messageBox(t(text::kNoSettingFile), ui::Icon::Stop);
        return std::nullopt;
    case Load::OpenFailed:
        ui::log(t(text::kSettingFileOpenFail), true);
        if (m_host.IsStopOnError())
            ui::messageBox(t(text::kSettingFileOpenFailBox), ui::Icon::Stop);
        return std::nullopt;
    case Load::ReadFailed:
        // ReadSettingFile has already logged the cause, so this adds the general message and shows
        // no box.
        ui::log(t(text::kSettingFileOpenFail), true);
        return false;
    case Load::Loaded:
        break;
    }
    const bool ok = m_host.WriteCommSettings(m_doc);
    if (ok)
        ui::log(t(text::kCommDone));
    return ok;
}

} // namespace factory
