/*
 * Checks the event and fault record lists, from the cutting of row texts through sorting and
 * clearing to the checks on an event's stamp and text. The sort and clear cases each start from a
 * new copy of sampleLists, since these calls change the lists in place, and the resulting order is
 * read back as record numbers. The two check functions return 0 for an accepted value and 1 for a
 * rejected one. A UiRecorder collects the log lines and message boxes that the text check
 * produces.
 */
#include "model/RecordLists.h"

#include "support/UiRecorder.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Record numbers are unique within the sample, so they are enough to identify the order of the
// rows.
std::vector<int> eventNumbers(const RecordLists& r)
{
    std::vector<int> out;
    for (const EVENTINFO& e : r.m_vecEvents)
        out.push_back(e.nNo);
    return out;
}

std::vector<int> faultNumbers(const RecordLists& r)
{
    std::vector<int> out;
    for (const FAULTINFO& f : r.m_vecFaults)
        out.push_back(f.nNo);
    return out;
}

RecordLists sampleLists()
{
    RecordLists r;
    // The rows are stored unsorted, so a sort that does nothing is noticed. The text with 0xC7 is
    // written as two literals because a hex escape would otherwise take the following A as another
    // digit.
    r.m_vecEvents = {
        EVENTINFO(3, "2010/05/01 10:00:00.000", "CB OPEN", "d3"),
        EVENTINFO(12, "2009/12/31 23:59:59.999", "50_1 OP", ""),
        EVENTINFO(-4, "2010/01/15 08:00:00.000", "\xC7" "ALISMA", ""),
        EVENTINFO(7, "2010/01/15 07:00:00.000", "Zone", ""),
    };
    r.m_vecFaults = {
        FAULTINFO(1, "2010/03/01 00:00:00.000", "Ia: 2kA", "51, 50N"),
        FAULTINFO(2, "2010/02/01 00:00:00.000", "Ia: 1kA", "59G"),
        FAULTINFO(3, "2010/04/01 00:00:00.000", "Ia: 3kA", "46"),
    };
    return r;
}

} // namespace

TEST(RecordLists, RowsCutTextsSoTheTerminatorFits)
{
    // Both texts are longer than any field of a row. The kept lengths 31, 127 and 99 are one below
    // 32, 128 and 100, leaving room for the terminating zero.
    const QByteArray longTime(40, 't');
    const QByteArray longText(200, 'x');
    const EVENTINFO e(1, longTime, longText, "detail");
    EXPECT_EQ(e.time(), QByteArray(31, 't'));
    EXPECT_EQ(e.event(), QByteArray(127, 'x'));
    EXPECT_EQ(e.GetDetail(), "detail");

    const FAULTINFO f(2, "t", longText, longText);
    EXPECT_EQ(f.time(), "t");
    EXPECT_EQ(f.current(), QByteArray(127, 'x'));
    EXPECT_EQ(f.protection(), QByteArray(99, 'x'));

    // Null views are accepted and give empty texts; the detail argument may be left out.
    const EVENTINFO empty(0, {}, QByteArrayView());
    EXPECT_EQ(empty.time(), "");
    EXPECT_EQ(empty.event(), "");
}

TEST(RecordLists, EventsSortByColumnInEitherDirection)
{
    // Columns 0 to 2 are number, time and event text. Numbers compare as signed integers, so -4
    // comes before 3.
    struct Case {
        int column;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {0, false, {12, 7, 3, -4}},
        {0, true, {-4, 3, 7, 12}},
        {1, true, {12, 7, -4, 3}},   // 2009/ before 2010/
        {1, false, {3, -4, 7, 12}},
        {2, true, {12, 3, 7, -4}},   // bytes compared unsigned: 0xC7 after 'Z'
        {3, true, {3, 12, -4, 7}},   // no such column: unchanged
        {-1, false, {3, 12, -4, 7}},
    };
    for (const Case& c : cases) {
        RecordLists r = sampleLists();
        r.SortEventRecords(c.column, c.ascending);
        EXPECT_EQ(eventNumbers(r), c.order) << c.column << " " << c.ascending;
    }
    // The detail is no sort column, yet it has to travel with its record: in ascending order
    // record 3 is second, behind -4.
    RecordLists r = sampleLists();
    r.SortEventRecords(0, true);
    EXPECT_EQ(r.m_vecEvents[1].GetDetail(), "d3");  // rows move whole
}

TEST(RecordLists, FaultsSortByTimeCurrentOrProtection)
{
    // Faults have one sortable column more than events, so 3 is valid here and 4 is the first that
    // leaves the order alone.
    struct Case {
        int column;
        bool ascending;
        std::vector<int> order;
    } cases[] = {
        {0, false, {3, 2, 1}},
        {1, true, {2, 1, 3}},
        {2, true, {2, 1, 3}},   // the 128-character current text
        {3, true, {3, 1, 2}},   // the 100-character protection text
        {3, false, {2, 1, 3}},
        {4, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        RecordLists r = sampleLists();
        r.SortFaultRecords(c.column, c.ascending);
        EXPECT_EQ(faultNumbers(r), c.order) << c.column << " " << c.ascending;
    }
}

TEST(RecordLists, ClearEmptiesOneListOnly)
{
    // 0 selects the events and 1 the faults; other values leave both lists as they are.
    for (int which : {0, 1, 2, -1}) {
        RecordLists r = sampleLists();
        r.ClearRecords(which);
        EXPECT_EQ(r.m_vecEvents.size(), which == 0 ? 0u : 4u) << which;
        EXPECT_EQ(r.m_vecFaults.size(), which == 1 ? 0u : 3u) << which;
    }
}

TEST(RecordLists, EventStampChecks)
{
    // The fields are read by position and the separators must match exactly. A single digit is
    // enough for the day, so "2010/05/1" passes, while "2010/05/" has no day and fails.
    // Milliseconds are more lenient: an empty field after the point is accepted, a missing point
    // is not.
    struct Case {
        const char* date;
        const char* time;
        int result;
    } cases[] = {
        {"2010/05/15", "12:30:45.123", 0},
        {"2010/12/31", "23:59:59.999", 0},
        {"2010/01/01", "00:00:00.000", 0},
        {"2010/05/15", "12:30:45.12x", 0},   // milliseconds 12
        {"2010/05/15", "12:30:45.", 0},      // no digits read as 0
        {"2009/05/15", "12:30:45.123", 1},   // another year
        {"2010/00/15", "12:30:45.123", 1},   // month 0
        {"2010/13/15", "12:30:45.123", 1},
        {"2010/05/00", "12:30:45.123", 1},   // day 0
        {"2010/05/32", "12:30:45.123", 1},
        {"2010/05/15", "24:00:00.000", 1},   // hour 24
        {"2010/05/15", "12:60:45.123", 1},
        {"2010/05/15", "12:30:60.123", 1},
        {"2010/05/15", "12:30:45,123", 1},   // comma for the point
        {"2010-05-15", "12:30:45.123", 1},
        {"2010/05/15", "12.30:45.123", 1},
        {"2010/05/15", "-1:30:45.123", 1},
        // Short texts: a missing character is never read.
        {"2010/05", "12:30:45.123", 1},
        {"2010/05/", "12:30:45.123", 1},
        {"2010", "12:30:45.123", 1},
        {"", "", 1},
        {"2010/05/15", "12:30", 1},
        {"2010/05/15", "12:30:45", 1},
        {"2010/05/1", "12:30:45.1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEventDateTime(QString(c.date), QString(c.time), 2010), c.result)
            << c.date << " " << c.time;

    // Without the year argument the stamp is held against the current year, so the date is built
    // at run time to keep the test valid in later years.
    const QString thisYear = QString::number(QDate::currentDate().year());
    EXPECT_EQ(CheckEventDateTime(thisYear + "/06/01", u"01:02:03.004"), 0);
}

TEST(RecordLists, EventTextMarkersAreLoggedAndShownOnStop)
{
    // A marker is found anywhere in the text but only in its exact case. The result doubles as the
    // expected number of log lines.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"Event ID Err 5", 1}, {"OLAY HATA", 1}, {"xxWDGxx", 1},
        {"wdg", 0},            {"Event id err", 0}, {"", 0},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the lines of earlier cases out of the count.
        UiRecorder ui;
        EXPECT_EQ(CheckEventText("17", c.text, false), c.result) << c.text;
        EXPECT_EQ(ui.lines().size(), size_t(c.result)) << c.text;
        EXPECT_TRUE(ui.boxes().empty());
    }

    UiRecorder ui;
    // The text contains "%1" on purpose: it has to reach the message unchanged rather than be
    // taken for a placeholder. With the stop flag set, the same message goes to both the log and a
    // box.
    EXPECT_EQ(CheckEventText("17", "WDG reset %1", true), 1);
    const QString expected = QString::fromUtf8("내용 오류 \n Event Num : 17 \n WDG reset %1");
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_EQ(ui.lines()[0].text, expected);
    EXPECT_TRUE(ui.lines()[0].error);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, expected);
    EXPECT_EQ(ui.boxes()[0].icon, ui::Icon::Stop);
}
