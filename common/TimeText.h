#pragma once

#include <QLatin1Char>
#include <QString>

// Dates and times of day as the programs show them: "2024/03/05" and
// "09:05:03.044", every field but the year at its full width.
namespace timetext {

inline QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// "yyyy/MM/dd"; the year as it is.
inline QString date(int year, int month, int day)
{
    return QStringLiteral("%1/%2/%3").arg(year).arg(padded(month, 2), padded(day, 2));
}

// "HH:mm:ss".
inline QString clock(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3").arg(padded(hour, 2), padded(minute, 2), padded(second, 2));
}

// "HH:mm:ss.zzz".
inline QString clock(int hour, int minute, int second, int millisecond)
{
    return clock(hour, minute, second) + u'.' + padded(millisecond, 3);
}

// "HH:mm:ss." and the fraction of the second given by its digits as written
// ("5" is half a second, "100250" a count of microseconds), with at least
// three digits: a shorter fraction gets trailing zeros.
inline QString clock(int hour, int minute, int second, const QString& fractionDigits)
{
    return clock(hour, minute, second) + u'.' + fractionDigits.leftJustified(3, u'0');
}

} // namespace timetext
