#pragma once

#include "factory/FactoryTexts.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class CKVZSetDoc;
class CRegBlock;
class RelayAccess;

namespace factory {

class FactoryHost;

constexpr int kReferenceRegister = 59105;
constexpr std::uint16_t kCommand = 0xFF00;
constexpr int kStepPauseMs = 30;

// Logs text as an error; with box also shows it while errors stop the run.
// Nothing inside a cancelled job.
void reportError(FactoryHost& host, const QString& text, bool box);
// Reads a block of the document; a missing block or a failed read reports
// failText, boxed while errors stop the run.
bool readBlock(CRegBlock* block, RelayAccess& relay, FactoryHost& host, const char* failText);
bool readCalFactors(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host);
// One calibration step on the relay: the reference word, then the command
// word to the step's register, then the pause before anything is read.
bool writeCalibrationStep(RelayAccess& relay, FactoryHost& host, std::uint16_t reference, int command);
// "<name><suffix> : <refused> <refusal>" of a reference the edit refused.
QString refusedReferenceText(const QString& name, const char* suffix, const QString& refusal);

// What the calibration and the production logic share: the document, relay
// and host they work on, change notices, and the measuring switch whose
// timer is the view's. Change names the view's notices; it has Measuring
// and Factors. Steps and ticks may run on the relay link's thread: the view
// takes the notices and the timer switch onto its own.
template <typename Change>
class FactoryLogic {
public:
    std::function<void(Change)> onChange;
    std::function<void(bool on)> setTimer;

    bool IsMeasuring() const { return m_bMeasuring; }
    QString MeasuringButtonText() const
    {
        return text::t(m_bMeasuring ? text::kStopMeasuring : text::kStartMeasuring);
    }
    void ToggleMeasuring()
    {
        m_bMeasuring = !m_bMeasuring.load();
        if (setTimer)
            setTimer(m_bMeasuring);
        Notify(Change::Measuring);
    }
    // Both end with the timer and the button text in step.
    void StopMeasuring()
    {
        m_bMeasuring = true;
        ToggleMeasuring();
    }
    void StartMeasuring()
    {
        m_bMeasuring = false;
        ToggleMeasuring();
    }

    bool ReadCalFactors()
    {
        if (!readCalFactors(m_doc, m_relay, m_host))
            return false;
        Notify(Change::Factors);
        return true;
    }

protected:
    FactoryLogic(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host) : m_doc(doc), m_relay(relay), m_host(host) {}
    ~FactoryLogic() = default;

    void Notify(Change c)
    {
        if (onChange)
            onChange(c);
    }
    void Error(const QString& text, bool box) { reportError(m_host, text, box); }

    CKVZSetDoc& m_doc;
    RelayAccess& m_relay;
    FactoryHost& m_host;
    // A tick on the relay link may stop what the button started.
    std::atomic<bool> m_bMeasuring{false};
};

} // namespace factory
