/*
 * Reads the self-diagnosis word and the calibration factors on a timer tick and runs the low and
 * high calibration steps. Reads fill the document's blocks and then notify; LedFlags and Factors
 * copy from those blocks, so they return what the last read left there without asking the relay.
 */
#include "factory/CalibrationLogic.h"

#include "common/UserMessages.h"
#include "factory/FactoryHost.h"
#include "factory/FactoryTexts.h"
#include "model/KVZSetDoc.h"

namespace factory {

namespace {

constexpr int kLowCommand = 59101;
constexpr int kHighCommand = 59102;

using text::t;

} // namespace

CalibrationLogic::CalibrationLogic(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host)
    : FactoryLogic(doc, relay, host)
{
}

bool CalibrationLogic::HasBlocks() const
{
    return m_doc.m_pInfoMonitoring && m_doc.m_pInfoCalFactor;
}

bool CalibrationLogic::OnTimer()
{
    // The chain stops at the first false: a failed lamp read skips the factors. The switch then
    // goes off, so a broken line does not report the same error on the next tick.
    const bool ok = m_host.IsConnected() && m_host.IsProductionMode() && ReadStatusLeds() && ReadCalFactors();
    if (!ok)
        StopMeasuring();
    return ok;
}

bool CalibrationLogic::ReadStatusLeds()
{
    CInfoMonitoring* block = m_doc.m_pInfoMonitoring.get();
    if (!readBlock(block, m_relay, m_host, text::kLedUploadFail))
        return false;
    for (int b = 0; b < 5; ++b)
        block->m_anSelfDiagnosisFlags[b] = ModelContext::GetBit(unsigned(block->m_nSelfDiagnosis), b);
    Notify(Change::Leds);
    return true;
}

std::array<bool, 5> CalibrationLogic::LedFlags() const
{
    std::array<bool, 5> out{};
    if (const CInfoMonitoring* m = m_doc.m_pInfoMonitoring.get())
        for (int b = 0; b < 5; ++b)
            out[size_t(b)] = m->m_anSelfDiagnosisFlags[b] != 0;
    return out;
}

std::array<double, 6> CalibrationLogic::Factors() const
{
    std::array<double, 6> out{};
    if (const CInfoCalFactor* f = m_doc.m_pInfoCalFactor.get())
        for (int k = 0; k < 6; ++k)
            out[size_t(k)] = f->m_adVanteFactor[k];
    return out;
}

ReferenceRule CalibrationLogic::Rule(int index)
{
    return index == 0 ? ReferenceRule{0.1, 15.0, 10, 1, 1} : ReferenceRule{15.0, 200.0, 10, 1, 1};
}

void CalibrationLogic::Calibrate(int index)
{
    if (index < 0 || index > 1 || !m_host.IsConnected() || !HasBlocks())
        return;
    const QString name = QString::fromLatin1(index == 0 ? "Low Calibration" : "High Calibration");
    // The reference is checked before anything is sent, so a refused value leaves the relay
    // untouched and ends in a log entry without a box.
    const ReferenceWord ref = referenceWord(m_astrReference[size_t(index)], Rule(index));
    if (!ref.word) {
        ui::log(refusedReferenceText(name, text::kCalibrationFailSuffix, ref.refusal), true);
        return;
    }
    if (!writeCalibrationStep(m_relay, m_host, *ref.word, index == 0 ? kLowCommand : kHighCommand)) {
        ui::log(name + t(text::kCalibrationFailSuffix), true);
        return;
    }
    // Reads the factors back and notifies, so the view shows those in force after the step.
    ReadCalFactors();
}

} // namespace factory
