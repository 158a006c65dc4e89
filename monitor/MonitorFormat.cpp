#include "monitor/MonitorFormat.h"

#include "common/Numbers.h"
#include "model/RegBlock.h"

#include <bit>
#include <cmath>

namespace monitor {

namespace {

long long pow10(int n)
{
    long long p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

int ScaleDecimals(double scale)
{
    if (!(scale > 0.0) || scale >= 1.0)
        return 0;
    const int d = int(std::lround(-std::log10(scale)));
    return d < 0 ? 0 : d > 9 ? 9 : d;
}

QString CutText(std::uint32_t word, double scale, int cutDecimals, int printDecimals)
{
    const int k = ScaleDecimals(scale);
    // The value as an integer count of 10^-k units; scales other than a power
    // of ten keep their factor.
    const double factor = scale * double(pow10(k));
    long long units = std::llround(double(word) * factor);
    // Cut to cutDecimals, then hold it as an integer of 10^-printDecimals.
    if (cutDecimals < k)
        units = units / pow10(k - cutDecimals) * pow10(k - cutDecimals);
    int have = k;
    if (printDecimals > have) {
        units *= pow10(printDecimals - have);
        have = printDecimals;
    } else if (printDecimals < have) {
        // Fewer decimals than the cut: printf rounds the cut value as the
        // double nearest to it (12.35 is 12.3499... and prints 12.3).
        return num::fixed(double(units) / double(pow10(have)), printDecimals);
    }
    const long long p = pow10(have);
    QString text = QString::number(units / p);
    if (have > 0)
        text += QLatin1Char('.') + QString::number(units % p).rightJustified(have, QLatin1Char('0'));
    return text;
}

QString FixedText(double value, int decimals, int maxChars)
{
    return num::fixed(value, decimals, maxChars);
}

QString PhasorText(const QString& magnitude, double angle, const QString& separator, const QString& degree)
{
    return magnitude + QLatin1Char(' ') + separator + FixedText(angle, 1) + QLatin1Char(' ') + degree;
}

const CRegEntry* EntryAt(const CRegBlock* block, int reg)
{
    if (!block)
        return nullptr;
    for (const auto& e : block->entries())
        if (e->m_nAddress == reg)
            return e.get();
    return nullptr;
}

std::uint16_t WordAt(const CRegBlock* block, int reg, bool* found)
{
    const CRegEntry* e = EntryAt(block, reg);
    if (found)
        *found = e != nullptr;
    return e ? e->ToRegister() : 0;
}

float FloatOfWords(std::uint16_t high, std::uint16_t low)
{
    return std::bit_cast<float>((std::uint32_t(high) << 16) | low);
}

} // namespace monitor
