#pragma once

#include "common/numtext/NumberText.h"

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string_view>

// Locale-independent number parsing and printing. The process locale is never
// consulted: "1.5" is one and a half whatever LC_NUMERIC says.
namespace num {

// Whole text must be a number (blanks around it allowed).
std::optional<double> parseDouble(std::string_view text);
std::optional<double> parseDouble(const QString& text);
std::optional<std::int64_t> parseInt(std::string_view text, int base = 10);
std::optional<std::int64_t> parseInt(const QString& text, int base = 10);
inline std::optional<double> parseDouble(const char* text) { return parseDouble(std::string_view(text)); }
inline std::optional<std::int64_t> parseInt(const char* text, int base = 10)
{
    return parseInt(std::string_view(text), base);
}

// Leading number of the text, like atof/atoi: 0 when there is none.
double leadingDouble(std::string_view text);
std::int64_t leadingInt(std::string_view text);

// printf-style formatting in the C locale (%s takes UTF-8), with the C library's rounding
// (exact halves to even on the binary value: "%.2f" of 0.125 is "0.12").
// A floating-point argument that is not finite, or too large for "%f" to
// say anything (1e15 and beyond), prints as kNoValue in its field width.
QString format(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
QString vformat(const char* fmt, va_list args);

// Fixed-point text with the given number of decimals ("%.*f"); kNoValue
// when the value is not finite or its text would be longer than maxChars
// (no limit when maxChars is 0 or less).
QString fixed(double value, int decimals, int maxChars = 0);

// Whether fixed() shows the value as a number.
bool showable(double value, int decimals, int maxChars = 0);

} // namespace num
