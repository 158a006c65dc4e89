/*
 * Holds the relay's event and fault rows in fixed-size text fields, sorts them by column and
 * checks event stamps and texts. The row constructors cut each text to its field and keep it
 * zero-terminated, which sorting relies on when it compares bytes. Sorting reorders the list
 * itself and leaves rows that compare equal in no set order. The check functions touch neither
 * list: they take text and return 1 for a bad one, 0 otherwise.
 */
#include "model/RecordLists.h"

#include "common/Numbers.h"
#include "common/UserMessages.h"

#include <QDate>

#include <algorithm>
#include <cstring>

namespace {

// Copies at most N - 1 bytes so the terminating zero always fits.
template <size_t N>
void copyText(char (&field)[N], QByteArrayView text)
{
    // A 40-byte text in a 32-byte field keeps 31 bytes and one zero.
    const size_t n = std::min(size_t(text.size()), N - 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n)
        std::memcpy(field, text.data(), n);
    // Clears the whole tail, so no old bytes stay behind the terminator.
    std::memset(field + n, 0, N - n);
}

template <typename Row, typename Key>
void sortBy(std::vector<Row>& rows, bool ascending, Key key)
{
    // The descending order tests for > 0 instead of negating the ascending test: equal rows must
    // compare false both ways, or std::sort has undefined behaviour.
    if (ascending)
        std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a, b) < 0; });
    else
        std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return key(a, b) > 0; });
}

int compareNumbers(int a, int b)
{
    // Comparing avoids a - b, which can overflow when the numbers lie far apart.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Byte-wise comparison of zero-terminated texts, bytes taken as unsigned.
int compareTexts(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

// Leading integer of characters [from, from + count) of the text, like atoi
// on that slice; characters beyond the end are simply not there.
int numberAt(QStringView text, qsizetype from, qsizetype count)
{
    if (from >= text.size())
        return 0;
    // For "2024/03/15", from 5 and count 2 give "03" and so 3.
    const QByteArray bytes = text.mid(from, count).toLatin1();
    return int(num::leadingInt(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

bool charIs(QStringView text, qsizetype at, QChar c)
{
    return at < text.size() && text[at] == c;
}

bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

} // namespace

EVENTINFO::EVENTINFO(int number, QByteArrayView time, QByteArrayView event, const QByteArray& detail)
    : nNo(number), strDetail(detail)
{
    copyText(szTime, time);
    copyText(szEvent, event);
}

FAULTINFO::FAULTINFO(int number, QByteArrayView time, QByteArrayView current,
                     QByteArrayView protection, const QByteArray& detail)
    : nNo(number), strDetail(detail)
{
    copyText(szTime, time);
    copyText(szProtection, protection);
    copyText(szCurrent, current);
}

void RecordLists::SortEventRecords(int column, bool ascending)
{
    switch (column) {
    case 0:
        sortBy(m_vecEvents, ascending, [](const EVENTINFO& a, const EVENTINFO& b) {
            return compareNumbers(a.nNo, b.nNo);
        });
        break;
    case 1:
        // Text order equals time order as long as the stamps are zero-padded and start with the
        // year.
        sortBy(m_vecEvents, ascending, [](const EVENTINFO& a, const EVENTINFO& b) {
            return compareTexts(a.szTime, b.szTime);
        });
        break;
    case 2:
        sortBy(m_vecEvents, ascending, [](const EVENTINFO& a, const EVENTINFO& b) {
            return compareTexts(a.szEvent, b.szEvent);
        });
        break;
    default:
        break;
    }
}

void RecordLists::SortFaultRecords(int column, bool ascending)
{
    switch (column) {
    case 0:
        sortBy(m_vecFaults, ascending, [](const FAULTINFO& a, const FAULTINFO& b) {
            return compareNumbers(a.nNo, b.nNo);
        });
        break;
    case 1:
        sortBy(m_vecFaults, ascending, [](const FAULTINFO& a, const FAULTINFO& b) {
            return compareTexts(a.szTime, b.szTime);
        });
        break;
    case 2:
        sortBy(m_vecFaults, ascending, [](const FAULTINFO& a, const FAULTINFO& b) {
            return compareTexts(a.szCurrent, b.szCurrent);
        });
        break;
    case 3:
        sortBy(m_vecFaults, ascending, [](const FAULTINFO& a, const FAULTINFO& b) {
            return compareTexts(a.szProtection, b.szProtection);
        });
        break;
    default:
        break;
    }
}

void RecordLists::ClearRecords(int which)
{
    if (which == 0)
        m_vecEvents.clear();
    else if (which == 1)
        m_vecFaults.clear();
}

int CheckEventDateTime(QStringView date, QStringView time, int currentYear)
{
    if (numberAt(date, 0, 4) != currentYear)
        return 1;
    if (!charIs(date, 4, u'/') || !charIs(date, 7, u'/'))
        return 1;
    // The separators pin each number to its place, and the dot at 8 also proves that the text
    // reaches past the seconds.
    if (!charIs(time, 2, u':') || !charIs(time, 5, u':') || !charIs(time, 8, u'.'))
        return 1;
    // Month 0, day 0 and hour 24 are no valid stamp.
    if (!inRange(numberAt(date, 5, 2), 1, 12))
        return 1;
    // A day missing from the end of the text reads as 0 and is refused by the lower bound of 1.
    if (!inRange(numberAt(date, 8, 2), 1, 31))
        return 1;
    if (!inRange(numberAt(time, 0, 2), 0, 23))
        return 1;
    if (!inRange(numberAt(time, 3, 2), 0, 59))
        return 1;
    if (!inRange(numberAt(time, 6, 2), 0, 59))
        return 1;
    if (!inRange(numberAt(time, 9, 3), 0, 999))
        return 1;
    return 0;
}

int CheckEventDateTime(QStringView date, QStringView time)
{
    // The clock is read on each call, so the accepted year moves on with it.
    return CheckEventDateTime(date, time, QDate::currentDate().year());
}

int CheckEventText(const QString& number, const QString& text, bool stopOnError)
{
    static const char* const markers[] = {"Event ID Err", "OLAY HATA", "WDG"};
    // A marker counts anywhere in the text, so "xx WDG reset" is caught.
    const bool marked = std::any_of(std::begin(markers), std::end(markers), [&](const char* m) {
        return text.contains(QLatin1String(m), Qt::CaseSensitive);
    });
    if (!marked)
        return 0;
    // The two-argument arg fills both places in one pass, so a "%2" inside the number text is not
    // replaced by the event text.
    const QString message =
        QString::fromUtf8("내용 오류 \n Event Num : %1 \n %2").arg(number, text);
    ui::log(message, true);
    if (stopOnError)
        ui::messageBox(message, ui::Icon::Stop);
    return 1;
}
