/*
 * Formats printf-style text in the C locale and puts a marker in place of floating-point values
 * that are not finite or too large for fixed notation. vformatText switches the locale, hands a
 * copy of the argument list to formatC and restores the locale. formatC splits the format into
 * single conversions, rebuilds each as a format string of its own and takes the matching argument
 * with va_arg. The type read there must agree with the length modifier, or the later arguments
 * fall out of step.
 */
#include "common/numtext/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <locale.h>
#include <string>
#include <sys/types.h>
#include <vector>
#include <wchar.h>

namespace num {

namespace {

// One conversion of a printf format, already split off: formats a single
// argument of the given type with the C library in the C locale.
template <typename T>
void appendOne(std::string& out, const std::string& spec, T value)
{
    char small[128];
    // snprintf returns the length the whole text needs, without the terminator, even when it had
    // to cut it. So 127 characters still fit in small, while 128 take the second pass with a
    // buffer of 129.
    const int n = std::snprintf(small, sizeof small, spec.c_str(), value);
    if (n < 0)
        return;
    if (size_t(n) < sizeof small) {
        out.append(small, size_t(n));
        return;
    }
    std::vector<char> big(size_t(n) + 1);
    std::snprintf(big.data(), big.size(), spec.c_str(), value);
    out.append(big.data(), size_t(n));
}

// The marker in the conversion's width, right-aligned unless '-' asked.
void appendMarker(std::string& out, int width, bool left)
{
    const std::string marker(kNoValue);
    // A width of 8 gives 4 spaces beside the four-character marker. A width of 4 or less, or the
    // -1 that stands for no width, gives none; the marker itself is not cut.
    const size_t pad = width > int(marker.size()) ? size_t(width) - marker.size() : 0;
    if (!left)
        out.append(pad, ' ');
    out += marker;
    if (left)
        out.append(pad, ' ');
}

bool isFlag(char c)
{
    return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\'';
}

// Moves p past the digits and returns their value. n stops growing once it reaches 100000, so a
// long run of digits cannot overflow: the largest result is 999999.
int digitsAt(const char*& p)
{
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < 100000)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n;
}

// Walks the format one conversion at a time so that every floating-point
// argument can be checked before the C library prints it.
std::string formatC(const char* fmt, va_list args)
{
    std::string out;
    if (!fmt)
        return out;
    const char* p = fmt;
    while (*p) {
        if (*p != '%') {
            const char* q = p;
            while (*q && *q != '%')
                ++q;
            out.append(p, size_t(q - p));
            p = q;
            continue;
        }
        // Kept so that an unknown or cut-off conversion can be copied out from its percent sign.
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        std::string spec = "%";
        bool left = false;
        while (isFlag(*p)) {
            left = left || *p == '-';
            spec += *p++;
        }
        int width = -1;
        if (*p == '*') {
            ++p;
            width = va_arg(args, int);
            // As in printf, a negative width argument asks for left alignment: -8 becomes the flag
            // '-' and the width 8.
            if (width < 0) {
                left = true;
                spec += '-';
                width = -width;
            }
            spec += std::to_string(width);
        } else if (*p >= '0' && *p <= '9') {
            width = digitsAt(p);
            spec += std::to_string(width);
        }
        if (*p == '.') {
            ++p;
            int precision = 0;
            if (*p == '*') {
                ++p;
                precision = va_arg(args, int);
            } else {
                precision = digitsAt(p);
            }
            // As in printf, a negative precision argument counts as none given. The cap bounds the
            // output: "%.500f" prints 300 decimals.
            if (precision >= 0)
                spec += '.' + std::to_string(std::min(precision, 300));
        }
        enum class Len { None, hh, h, l, ll, L, j, z, t } len = Len::None;
        // The two-letter modifiers are tested first; otherwise "hh" would be read as "h" with a
        // second 'h' as its conversion.
        if (p[0] == 'h' && p[1] == 'h') { len = Len::hh; p += 2; }
        else if (p[0] == 'l' && p[1] == 'l') { len = Len::ll; p += 2; }
        else if (*p == 'h') { len = Len::h; ++p; }
        else if (*p == 'l') { len = Len::l; ++p; }
        else if (*p == 'L') { len = Len::L; ++p; }
        else if (*p == 'q') { len = Len::ll; ++p; }
        else if (*p == 'j') { len = Len::j; ++p; }
        else if (*p == 'z') { len = Len::z; ++p; }
        else if (*p == 't') { len = Len::t; ++p; }
        const char conv = *p;
        // The format ended inside a conversion: for "50%" the "50" is already out and the lone
        // percent sign follows as text.
        if (!conv) {
            out.append(start);
            break;
        }
        ++p;
        switch (conv) {
        case 'd': case 'i':
            switch (len) {
            case Len::l: appendOne(out, spec + "ld", va_arg(args, long)); break;
            case Len::ll: appendOne(out, spec + "lld", va_arg(args, long long)); break;
            case Len::j: appendOne(out, spec + "jd", va_arg(args, intmax_t)); break;
            case Len::z: appendOne(out, spec + "zd", va_arg(args, ssize_t)); break;
            case Len::t: appendOne(out, spec + "td", va_arg(args, ptrdiff_t)); break;
            // Arguments of hh and h arrive promoted to int, so they are read as int and then
            // narrowed: 300 under "%hhd" prints 44.
            case Len::hh: appendOne(out, spec + "d", int(static_cast<signed char>(va_arg(args, int)))); break;
            case Len::h: appendOne(out, spec + "d", int(static_cast<short>(va_arg(args, int)))); break;
            default: appendOne(out, spec + "d", va_arg(args, int)); break;
            }
            break;
        case 'u': case 'o': case 'x': case 'X': {
            const std::string c(1, conv);
            switch (len) {
            case Len::l: appendOne(out, spec + "l" + c, va_arg(args, unsigned long)); break;
            case Len::ll: appendOne(out, spec + "ll" + c, va_arg(args, unsigned long long)); break;
            case Len::j: appendOne(out, spec + "j" + c, va_arg(args, uintmax_t)); break;
            case Len::z: appendOne(out, spec + "z" + c, va_arg(args, size_t)); break;
            case Len::t: appendOne(out, spec + "t" + c, va_arg(args, ptrdiff_t)); break;
            case Len::hh: appendOne(out, spec + c, unsigned(static_cast<unsigned char>(va_arg(args, unsigned)))); break;
            case Len::h: appendOne(out, spec + c, unsigned(static_cast<unsigned short>(va_arg(args, unsigned)))); break;
            default: appendOne(out, spec + c, va_arg(args, unsigned)); break;
            }
            break;
        }
        case 'c':
            if (len == Len::l)
                appendOne(out, spec + "lc", va_arg(args, wint_t));
            else
                appendOne(out, spec + "c", va_arg(args, int));
            break;
        case 's':
            if (len == Len::l) {
                appendOne(out, spec + "ls", va_arg(args, const wchar_t*));
            } else {
                const char* text = va_arg(args, const char*);
                appendOne(out, spec + "s", text ? text : "(null)");
            }
            break;
        case 'p': appendOne(out, spec + "p", va_arg(args, void*)); break;
        case 'n': (void)va_arg(args, void*); break;  // never written through
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            // A long double is narrowed to double here, so the rebuilt conversion carries no 'L'.
            const double v = len == Len::L ? double(va_arg(args, long double)) : va_arg(args, double);
            const bool fixedForm = conv == 'f' || conv == 'F';
            // The size limit holds for fixed notation only: 1e15 gives the marker under "%f" but
            // "1.000000e+15" under "%e".
            if (!std::isfinite(v) || (fixedForm && std::fabs(v) >= kFixedTextLimit))
                appendMarker(out, width, left);
            else
                appendOne(out, spec + conv, v);
            break;
        }
        default:
            out.append(start, size_t(p - start));  // not a conversion: as written
            break;
        }
    }
    return out;
}

} // namespace

namespace {

locale_t cLocale()
{
    // Made once, on first use, and kept until the program ends, so every call shares it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

std::string vformatText(const char* fmt, va_list args)
{
    // uselocale changes the calling thread only, so other threads keep their locale while this one
    // formats.
    const locale_t previous = uselocale(cLocale());
    va_list copy;
    // formatC reads from a copy, so the caller's list still stands where it was and can be used
    // for another pass.
    va_copy(copy, args);
    std::string text = formatC(fmt, copy);
    va_end(copy);
    uselocale(previous);
    return text;
}

std::string formatText(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string text = vformatText(fmt, args);
    va_end(args);
    return text;
}

} // namespace num
