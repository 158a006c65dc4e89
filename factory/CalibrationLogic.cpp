#include "factory/CalibrationLogic.h"

#include "comm/RelayAccess.h"
#include "common/UserMessages.h"
#include "factory/FactoryHost.h"
#include "factory/FactoryTexts.h"
#include "model/KVZSetDoc.h"

namespace factory {

namespace {

constexpr int kReferenceRegister = 59105;
constexpr int kLowCommand = 59101;
constexpr int kHighCommand = 59102;
constexpr std::uint16_t kCommand = 0xFF00;
constexpr int kStepPauseMs = 30;

using text::t;

} // namespace

CalibrationLogic::CalibrationLogic(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host)
    : m_doc(doc), m_relay(relay), m_host(host)
{
}

bool CalibrationLogic::HasBlocks() const
{
    return m_doc.m_pInfoMonitoring && m_doc.m_pInfoCalFactor;
}

void CalibrationLogic::Notify(Change c)
{
    if (onChange)
        onChange(c);
}

void CalibrationLogic::Error(const QString& text, bool box)
{
    ui::log(text, true);
    if (box && m_host.IsStopOnError())
        ui::messageBox(text, ui::Icon::Stop);
}

QString CalibrationLogic::MeasuringButtonText() const
{
    return t(m_bMeasuring ? text::kStopMeasuring : text::kStartMeasuring);
}

void CalibrationLogic::ToggleMeasuring()
{
    m_bMeasuring = !m_bMeasuring;
    if (setTimer)
        setTimer(m_bMeasuring);
    Notify(Change::Measuring);
}

void CalibrationLogic::StopMeasuring()
{
    m_bMeasuring = true;
    ToggleMeasuring();
}

bool CalibrationLogic::OnTimer()
{
    const bool ok = m_host.IsConnected() && m_host.IsProductionMode() && ReadStatusLeds() && ReadCalFactors();
    if (!ok)
        StopMeasuring();
    return ok;
}

bool CalibrationLogic::ReadStatusLeds()
{
    CInfoMonitoring* block = m_doc.m_pInfoMonitoring.get();
    if (!block || !block->ReadFromRelay(m_relay)) {
        Error(t(text::kLedUploadFail), true);
        return false;
    }
    for (int b = 0; b < 5; ++b)
        block->m_anSelfDiagnosisFlags[b] = ModelContext::GetBit(unsigned(block->m_nSelfDiagnosis), b);
    Notify(Change::Leds);
    return true;
}

bool CalibrationLogic::ReadCalFactors()
{
    CRegBlock* block = m_doc.m_pInfoCalFactor.get();
    if (!block || !block->ReadFromRelay(m_relay)) {
        Error(t(text::kCalFactorUploadFail), true);
        return false;
    }
    Notify(Change::Factors);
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
    const ReferenceWord ref = referenceWord(m_astrReference[size_t(index)], Rule(index));
    if (!ref.word) {
        ui::log(name + t(text::kCalibrationFailSuffix) + QStringLiteral(" : ") + t(text::kReferenceRefused) +
                    u' ' + ref.refusal,
                true);
        return;
    }
    if (!m_relay.WriteSingleRegister(kReferenceRegister, *ref.word) ||
        !m_relay.WriteSingleRegister(index == 0 ? kLowCommand : kHighCommand, kCommand)) {
        ui::log(name + t(text::kCalibrationFailSuffix), true);
        return;
    }
    m_host.Pause(kStepPauseMs);
    ReadCalFactors();
}

} // namespace factory
