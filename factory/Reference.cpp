/*
 * Turns a typed calibration reference into the 16-bit word for the relay, or into the accepted
 * range as the refusal.
 */
#include "factory/Reference.h"

#include "common/Numbers.h"

#include <cmath>

namespace factory {

QString rangeText(const ReferenceRule& rule)
{
    return QStringLiteral("(%1~%2)").arg(num::fixed(rule.minimum, rule.decimals),
                                         num::fixed(rule.maximum, rule.decimals));
}

ReferenceWord referenceWord(const QString& text, const ReferenceRule& rule)
{
    ReferenceWord out;
    const std::optional<double> value = num::parseDouble(text);
    // A margin far below the last decimal, so "15.0" meets a maximum of 15.0.
    constexpr double kMargin = 1e-9;
    const auto units = [&](double v) { return std::llround(v * rule.perUnit); };
    // NaN compares false with both limits, so it needs the finite test to be refused.
    if (!value || !std::isfinite(*value) || *value < rule.minimum - kMargin || *value > rule.maximum + kMargin ||
        rule.divisor < 1) {
        out.refusal = rangeText(rule);
        return out;
    }
    // With perUnit 100 and divisor 5, "5.00" gives 500 units and the word 100.
    const double word = std::round(double(units(*value)) / rule.divisor);
    if (word < 0 || word > 65535) {
        out.refusal = rangeText(rule);
        return out;
    }
    out.word = std::uint16_t(word);
    return out;
}

} // namespace factory
