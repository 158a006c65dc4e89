/*
 * Turns text into numbers and numbers into text. The parsers trim blanks and pass the rest to a
 * prefix reader that returns how many characters it used: parseDouble and parseInt compare that
 * count with the whole length, while leadingDouble and leadingInt take any count above zero.
 * Printing runs from fixed through format to vformat, and showable measures what fixed produces.
 */
#include "common/Numbers.h"

#include <QByteArray>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <string>

namespace num {
namespace {

std::string_view trim(std::string_view s)
{
    // The cast matters: isspace is undefined for a negative char, and a byte above 127 can be one.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Parses the longest numeric prefix; returns the characters used.
size_t doublePrefix(std::string_view s, double& out)
{
    size_t skip = 0;
    if (!s.empty() && s.front() == '+')
        skip = 1;  // from_chars refuses a leading plus
    const char* b = s.data() + skip;
    const auto r = std::from_chars(b, s.data() + s.size(), out);
    // A value out of range ends here too, so it counts as no number.
    if (r.ec != std::errc())
        return 0;
    // Counted from the start of s, skipped plus included: "+1.5" gives 4, its full length.
    return static_cast<size_t>(r.ptr - s.data());
}

size_t intPrefix(std::string_view s, std::int64_t& out, int base)
{
    size_t skip = 0;
    if (!s.empty() && s.front() == '+')
        skip = 1;
    // from_chars refuses the 0x prefix as well. "0x1F" in base 16 reads "1F", gives 31 and uses 4
    // characters.
    if (base == 16 && s.size() >= skip + 2 && s[skip] == '0' && (s[skip + 1] == 'x' || s[skip + 1] == 'X'))
        skip += 2;
    const auto r = std::from_chars(s.data() + skip, s.data() + s.size(), out, base);
    if (r.ec != std::errc())
        return 0;
    return static_cast<size_t>(r.ptr - s.data());
}

} // namespace

std::optional<double> parseDouble(std::string_view text)
{
    const std::string_view s = trim(text);
    double v = 0;
    // "1.5 mm" uses 3 of 6 characters and is refused here; leadingDouble returns 1.5 for it.
    if (s.empty() || doublePrefix(s, v) != s.size())
        return std::nullopt;
    return v;
}

std::optional<double> parseDouble(const QString& text)
{
    const QByteArray b = text.toLatin1();
    return parseDouble(std::string_view(b.constData(), size_t(b.size())));
}

std::optional<std::int64_t> parseInt(std::string_view text, int base)
{
    const std::string_view s = trim(text);
    std::int64_t v = 0;
    if (s.empty() || intPrefix(s, v, base) != s.size())
        return std::nullopt;
    return v;
}

std::optional<std::int64_t> parseInt(const QString& text, int base)
{
    // The view points into b, so b has to outlive the parse.
    const QByteArray b = text.toLatin1();
    return parseInt(std::string_view(b.constData(), size_t(b.size())), base);
}

double leadingDouble(std::string_view text)
{
    double v = 0;
    return doublePrefix(trim(text), v) ? v : 0.0;
}

std::int64_t leadingInt(std::string_view text)
{
    std::int64_t v = 0;
    return intPrefix(trim(text), v, 10) ? v : 0;
}

QString vformat(const char* fmt, va_list args)
{
    const std::string text = vformatText(fmt, args);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const QString text = vformat(fmt, args);
    va_end(args);
    return text;
}

bool showable(double value, int decimals, int maxChars)
{
    if (!std::isfinite(value) || std::fabs(value) >= kFixedTextLimit)
        return false;
    // fixed gets no maxChars here, so the real text is measured and not the placeholder: 123.456
    // with 1 decimal is "123.5", 5 characters, too long for a maxChars of 4.
    return maxChars <= 0 || fixed(value, decimals).size() <= maxChars;
}

QString fixed(double value, int decimals, int maxChars)
{
    const QString text = format("%.*f", decimals, value);
    if (maxChars > 0 && text.size() > maxChars)
        return QString::fromLatin1(kNoValue);
    return text;
}

} // namespace num
