#pragma once

#include "factory/FactoryLogic.h"
#include "factory/Reference.h"

#include <QString>

#include <array>

namespace factory {

enum class CalibrationChange { Leds, Factors, Measuring };

// The widget-free half of the synchronism-check model's calibration view:
// the measuring tick (diagnosis lamps and the six factors) and the low and
// high voltage calibration steps. Blocks are asked of the document on every
// use; a document without the monitoring block (another model) is refused.
class CalibrationLogic : public FactoryLogic<CalibrationChange> {
public:
    using Change = CalibrationChange;

    CalibrationLogic(CKVZSetDoc& doc, RelayAccess& relay, FactoryHost& host);

    // The document has the blocks this view needs.
    bool HasBlocks() const;

    bool OnTimer();
    bool ReadStatusLeds();

    // Diagnosis lamps from the self-diagnosis word: memory, setting, A/D,
    // CAL, voltage circuit; set = lit.
    std::array<bool, 5> LedFlags() const;
    // Factors of 59000-59005.
    std::array<double, 6> Factors() const;

    std::array<QString, 2> m_astrReference;
    static ReferenceRule Rule(int index);
    // Step 0 low, 1 high; the reference first, then the command.
    void Calibrate(int index);
};

} // namespace factory
