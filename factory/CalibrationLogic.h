#pragma once

#include "factory/Reference.h"

#include <QString>

#include <array>
#include <functional>

class CKVZSetDoc;
class RelayAccess;

namespace factory {

class FactoryHost;

// The widget-free half of the synchronism-check model's calibration view:
// the measuring tick (diagnosis lamps and the six factors) and the low and
// high voltage calibration steps. Blocks are asked of the document on every
// use; a document without the monitoring block (another model) is refused.
class CalibrationLogic {
public:
    enum class Change { Leds, Factors, Measuring };

    CalibrationLogic(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host);

    std::function<void(Change)> onChange;
    std::function<void(bool on)> setTimer;

    // The document has the blocks this view needs.
    bool HasBlocks() const;

    bool IsMeasuring() const { return m_bMeasuring; }
    QString MeasuringButtonText() const;
    void ToggleMeasuring();
    void StopMeasuring();
    bool OnTimer();
    bool ReadStatusLeds();
    bool ReadCalFactors();

    // Diagnosis lamps from the self-diagnosis word: memory, setting, A/D,
    // CAL, voltage circuit; set = lit.
    std::array<bool, 5> LedFlags() const;
    // Factors of 59000-59005.
    std::array<double, 6> Factors() const;

    std::array<QString, 2> m_astrReference;
    static ReferenceRule Rule(int index);
    // Step 0 low, 1 high; the reference first, then the command.
    void Calibrate(int index);

private:
    void Notify(Change c);
    void Error(const QString& text, bool box);

    CKVZSetDoc& m_doc;
    RelayAccess& m_relay;
    FactoryHost& m_host;
    bool m_bMeasuring = false;
};

} // namespace factory
