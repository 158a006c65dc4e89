#include "factory/Reference.h"

#include "common/Numbers.h"

#include <cmath>

namespace factory {

QString rangeText(const ReferenceSpec& spec)
{
    return QStringLiteral("(%1~%2)").arg(num::fixed(spec.minimum, spec.decimals),
                                         num::fixed(spec.maximum, spec.decimals));
}

ReferenceWord referenceWord(const QString& text, const ReferenceSpec& spec)
{
    ReferenceWord out;
    const std::optional<double> value = num::parseDouble(text);
    // A margin far below the last decimal, so "15.0" meets a maximum of 15.0.
    constexpr double kMargin = 1e-9;
    const auto units = [&](double v) { return std::llround(v * spec.perUnit); };
    if (!value || !std::isfinite(*value) || *value < spec.minimum - kMargin || *value > spec.maximum + kMargin ||
        spec.divisor < 1) {
        out.refusal = rangeText(spec);
        return out;
    }
    const double word = std::round(double(units(*value)) / spec.divisor);
    if (word < 0 || word > 65535) {
        out.refusal = rangeText(spec);
        return out;
    }
    out.word = std::uint16_t(word);
    return out;
}

} // namespace factory
