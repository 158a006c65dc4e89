#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace factory {

// How a calibration reference turns into the word the relay takes in 59105:
// the value in units of 1/perUnit, divided by divisor, rounded to the nearest
// word; accepted only from minimum to maximum.
struct ReferenceRule {
    double minimum = 0.0;
    double maximum = 0.0;
    int perUnit = 10;      // 100: hundredths (currents), 10: tenths
    int divisor = 1;       // 5 on a 5 A secondary of the selectable-CT models
    int decimals = 1;      // how the range is written
};

struct ReferenceWord {
    std::optional<std::uint16_t> word;
    QString refusal;       // why there is no word: "(min~max)"
};

// The text must be a plain decimal number (blanks around it allowed).
ReferenceWord referenceWord(const QString& text, const ReferenceRule& rule);

// "(min~max)" with the rule's decimals.
QString rangeText(const ReferenceRule& rule);

} // namespace factory
