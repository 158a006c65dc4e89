#include "framework/RangeHelpers.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/RegBlock.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>

namespace {

// Counts stay well inside the range where a double holds every integer, so
// the division below and the product with the step are exact and defined.
constexpr double kCountLimit = 9007199254740992.0;  // 2^53

std::int64_t toCount(double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(x, -kCountLimit, kCountLimit)));
}

// Takes a product that is a whole number but for its binary representation
// (0.29 * 100 = 28.999999999999996) as that whole number.
double absorbRepresentationError(double x)
{
    const double r = std::nearbyint(x);
    return std::fabs(x - r) <= 1e-9 * std::max(1.0, std::fabs(x)) ? r : x;
}

locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

double scaledCount(double x, int scale)
{
    return std::floor(RoundToDecimals(x * scale, 4));
}

} // namespace

double RoundToStep(double value, double step, int scale, bool preRound)
{
    double v = value * scale;
    double s = step * scale;
    if (preRound) {
        v = RoundToDecimals(v, 4);
        s = RoundToDecimals(s, 4);
    } else {
        v = absorbRepresentationError(v);
        s = absorbRepresentationError(s);
    }
    const std::int64_t vi = toCount(v);
    const std::int64_t si = toCount(s);
    if (si == 0)
        return RoundToDecimals(value, 4);
    const std::int64_t q = vi / si;
    return RoundToDecimals(double(q) * step, 4);
}

namespace fw {

int decimalsOfScale(int scale)
{
    switch (scale) {
    case 10:
        return 1;
    case 100:
        return 2;
    case 1000:
        return 3;
    default:
        return 0;
    }
}

QString formatScaled(double value, int scale)
{
    return num::fixed(value, decimalsOfScale(scale));
}

bool inScaledRange(double value, double min, double max, int scale)
{
    if (!std::isfinite(value))
        return false;
    const double c = scaledCount(value, scale);
    return scaledCount(min, scale) <= c && c <= scaledCount(max, scale);
}

QString realRangeMessage(double min, double max)
{
    return ui::str(txt::EnterNumberInRange)
        .arg(num::format("%.*g", 15, min), num::format("%.*g", 15, max));
}

QString intRangeMessage(int min, int max)
{
    return ui::str(txt::EnterIntegerInRange).arg(min).arg(max);
}

// The C library's conversions in the C locale: the process locale may use a
// decimal comma. Unlike a plain prefix parse they give "1e400" as infinity,
// so an overflowing entry fails its range check instead of passing as 0.
double textToDouble(const QString& text)
{
    const QByteArray b = text.toUtf8();
    return strtod_l(b.constData(), nullptr, cLocale());
}

int textToInt(const QString& text)
{
    const QByteArray b = text.toUtf8();
    const long long v = strtoll_l(b.constData(), nullptr, 10, cLocale());
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

ScaledDouble saveScaledDouble(const QString& text, double min, double max, double step, int scale)
{
    const double x = textToDouble(text);
    ScaledDouble r;
    if (inScaledRange(x, min, max, scale)) {
        const double snapped = RoundToStep(x, step, scale, true);
        if (inScaledRange(snapped, min, max, scale)) {
            r.ok = true;
            r.value = snapped;
            return r;
        }
    }
    r.message = realRangeMessage(min, max);
    return r;
}

ScaledInt saveScaledInt(const QString& text, int min, int max, double step, int scale)
{
    const int snapped = truncToInt(RoundToStep(textToInt(text), step, scale, false));
    ScaledInt r;
    if (snapped < min || snapped > max) {
        r.message = intRangeMessage(min, max);
        return r;
    }
    r.ok = true;
    r.value = snapped;
    return r;
}

QString numericEditText(double value, int precision)
{
    return precision > 0 ? num::format("%.*f", precision, value) : num::format("%f", value);
}

QString numericEditRangeMessage(double min, double max, int precision)
{
    // "Outside the range min ~ max."
    static const QString suffix = QString::fromUtf8(" 의 범위를 벗어 났습니다.");
    return numericEditText(min, precision) + QStringLiteral(" ~ ") + numericEditText(max, precision) + suffix;
}

} // namespace fw
