#pragma once

#include <QString>

#include <cstdint>

class CRegBlock;
class CRegEntry;

namespace monitor {

// Decimals a register scale carries: 0.001 -> 3, 0.1 -> 1, 1 -> 0.
int ScaleDecimals(double scale);

// A measured value as shown: the register word times its scale, cut (not
// rounded) to cutDecimals, printed with printDecimals. The cut works on the
// integer word, so word 29 at scale 0.01 shows 0.29, never 0.28.
QString CutText(std::uint32_t word, double scale, int cutDecimals, int printDecimals);

// "%.Nf" of a value read from the relay (angles: printed as read), with the
// C library's rounding; a value that is not finite or longer than maxChars
// shows the marker.
QString FixedText(double value, int decimals, int maxChars = 0);

// A phasor field: cut magnitude, a blank, the separator, the angle with one
// decimal, a blank and the degree text ("1.234 ,-120.0 °").
QString PhasorText(const QString& magnitude, double angle, const QString& separator, const QString& degree);

// The word an entry holds now; 0 for a block without the register.
std::uint16_t WordAt(const CRegBlock* block, int reg, bool* found = nullptr);
const CRegEntry* EntryAt(const CRegBlock* block, int reg);

// IEEE-754 single from two registers, the first the high 16 bits.
float FloatOfWords(std::uint16_t high, std::uint16_t low);

} // namespace monitor
