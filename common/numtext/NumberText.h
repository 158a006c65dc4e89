#pragma once

#include <cstdarg>
#include <string>

// The one printf of the programs, without Qt so that the evaluation maths
// can use it too (common/Numbers.h gives it as QString).
namespace num {

// What a number field shows for a value it cannot show: not finite, or
// wider than the field.
inline constexpr char kNoValue[] = "----";

// "%f" beyond this prints digits no double holds.
inline constexpr double kFixedTextLimit = 1e15;

// printf in the C locale, with the C library's rounding (exact halves to
// even on the binary value: "%.2f" of 0.125 is "0.12"). A floating-point
// argument that is not finite, or too large for "%f" to say anything
// (kFixedTextLimit and beyond), prints as kNoValue in its field width.
std::string formatText(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string vformatText(const char* fmt, va_list args);

} // namespace num
