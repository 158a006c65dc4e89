#pragma once

#include "factory/FactoryLogic.h"
#include "factory/Reference.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CKVZSetDoc;
class CRegBlock;
class RelayAccess;
struct ModelContext;

namespace factory {

class FactoryHost;

// The general production view or the dual-feeder one.
enum class Variant { General, Tovb };

enum class Step { LcdLed, WaveCheck, EventCheck, Shipping, CbClear, WaveErase, LedReset, EventErase, Comm };

// One step of the run: its place in the order, whether it is a record step
// (not offered on codes 0 and 1) and its result label.
struct StepRow {
    Step step;
    bool recordStep;
    int label;
};
const std::vector<StepRow>& runSteps(Variant v);

// One calibration button: its name (the button's text), the reference edit
// it reads, the command register, and whether the reference is a current.
struct CalibrationRow {
    const char* name;
    int edit;
    int command;
    bool current;
};
const std::vector<CalibrationRow>& calibrationRows(Variant v);

// Ranges the reference edits accept, by edit: currents, then voltages and
// zero-sequence currents.
ReferenceRule referenceRule(Variant v, int edit, const ModelContext& ctx);

// What a result label shows.
enum class LabelState { Hidden, Passed, Failed, Count };
struct ResultLabel {
    LabelState state = LabelState::Hidden;
    QString text;
};

// Model text and reference defaults of a device code (empty: keep the form's).
struct ModelDefaults {
    QString modelText;
    std::array<QString, 6> references;
};
ModelDefaults modelDefaults(Variant v, const ModelContext& ctx);

// Measured angle (degrees) within 5 of the expected one; 0 also takes 354
// to 360. Compared in tenths of a degree, as the relay sends them.
bool angleInBand(double measured, int expected);
// Angles of the expected-angle lists.
inline constexpr int kExpectedAngles[5] = {0, 30, 120, 180, 240};

// Magnitude cut down to two decimals, "%.02f".
QString magnitudeText(double v);
QString angleText(double v);
QString factorText(double v);

// Factor of one input register in the block; nullopt when the model has none.
std::optional<double> factorOf(const CRegBlock* block, int reg);

enum class ProductionChange { Measurements, Leds, Factors, Counters, References, Results, Measuring, Flags, Duration };

// The widget-free half of the production views: measuring ticks,
// calibration steps with the angle check and the verdict, LED reset and the
// production run with its labels, counts and sounds. It asks the document
// for its blocks on every use, so a setting file loaded by a step never
// leaves it with a block of the previous model.
class ProductionLogic : public FactoryLogic<ProductionChange> {
public:
    using Change = ProductionChange;

    static constexpr int kFlagCount = 9;
    ProductionLogic(Variant v, CKVZSetDoc& doc, ModelContext& ctx, RelayAccess& relay, FactoryHost& host);

    Variant variant() const { return m_variant; }
    CKVZSetDoc& document() const { return m_doc; }
    const ModelContext& model() const { return m_ctx; }

    // One measuring tick; false when it stopped measuring.
    bool OnTimer();

    bool ReadMeasurements();
    bool ReadStatusLeds();
    bool ReadCounters();
    // Result of the last counter read: events, waveforms, breaker operations.
    const std::array<int, 3>& Counters() const { return m_anCounters; }
    int CounterCount() const;

    // Lamps of the status block after its last read, flag set = lit:
    // error, memory, setting, A/D, CAL, TCS.
    std::array<bool, 6> LedFlags() const;

    // References, as the edits hold them.
    std::array<QString, 6> m_astrReference;
    // Expected angle list index of phases 0-3.
    std::array<int, 4> m_anAngleIndex{};
    // Step flags, as the step boxes show them.
    bool Flag(Step s) const;
    void SetFlag(Step s, bool on);
    bool m_bSelectAll = false;
    void SelectAllSteps();
    // The stop-on-error box flipped; the application flag follows.
    bool m_bStopOnError = false;

    void Calibrate(int index);
    bool ResetLeds();
    // Angles checked after a calibration step; false when one is off.
    bool CheckPhaseAngles(int stepIndex);
    void RunTest();
    // Hides result labels (all but the count labels).
    void ClearResults();

    const std::vector<ResultLabel>& Results() const { return m_results; }
    int Passed() const { return m_nPassed; }
    int FailedCount() const { return m_nFailed; }
    std::optional<int> DurationSeconds() const { return m_nDurationSeconds; }
    int ResultLabelCount() const { return int(m_results.size()); }
    int PassCountLabel() const { return ResultLabelCount() - 2; }
    int FailCountLabel() const { return ResultLabelCount() - 1; }

    // Reference defaults of codes 45-47 follow the CT secondary: 0, 1 or 5.
    int m_nCtState = 0;
    void ApplyCtDefaults();

private:
    struct Outcome {
        enum Kind { Pass, Fail, Uncounted } kind;
    };
    Outcome RunStep(Step s);
    bool StepLcdLed();
    bool StepShipping();
    bool StepCbClear();
    std::optional<bool> StepComm();
    // The default setting file into the document; the caller reports what
    // failed. ReadSettingFile does it on the calling thread, LoadSettingFile
    // on the document's.
    enum class Load { Loaded, NoFile, OpenFailed, ReadFailed };
    Load LoadSettingFile();
    Load ReadSettingFile();
    void StepPassed(int label);
    void StepFailed(int label);
    bool IsRecordModel() const;
    void ReportCalibration(const QString& name);

    Variant m_variant;
    ModelContext& m_ctx;
    std::array<bool, kFlagCount> m_abFlags{};
    std::array<int, 3> m_anCounters{};
    std::vector<ResultLabel> m_results;
    int m_nPassed = 0;
    int m_nFailed = 0;
    std::optional<int> m_nDurationSeconds;
};

} // namespace factory

namespace factory {

// Display columns of the production blocks.
struct Phasor {
    double magnitude = 0.0;
    double angle = 0.0;
};
// Columns 1-5 of the general view (4 where the model has no fifth), or F1
// then F2 of the dual-feeder view; empty without the block.
std::vector<Phasor> measurementColumns(Variant v, const CKVZSetDoc& doc);
// Low and high factor register of each factor column.
std::vector<std::pair<int, int>> factorColumns(Variant v, const ModelContext& ctx);

struct PhaseAngle {
    QString name;
    double angle = 0.0;
    int list = 0;     // expected-angle list of the phase
};
// Phases the angle check compares after calibration step stepIndex.
std::vector<PhaseAngle> phaseAngles(Variant v, const CKVZSetDoc& doc, int stepIndex);

} // namespace factory
