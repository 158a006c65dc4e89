#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// One event row of the document's event list. Texts are zero-terminated
// bytes as the relay sent them, cut to fit their fields.
struct EVENTINFO {
    EVENTINFO() = default;
    EVENTINFO(int number, QByteArrayView time, QByteArrayView event, const QByteArray& detail = {});

    QByteArray time() const { return QByteArray(szTime); }
    QByteArray event() const { return QByteArray(szEvent); }
    QByteArray GetDetail() const { return strDetail; }

    int nNo = 0;                // sort column 0
    char szTime[32] = {};       // date and time joined by a blank; sort column 1
    char szEvent[128] = {};     // sort column 2
    QByteArray strDetail;       // further values; not compared
};

// One fault row of the document's fault list. The constructor takes the
// current text before the protection text, the reverse of the field order.
struct FAULTINFO {
    FAULTINFO() = default;
    FAULTINFO(int number, QByteArrayView time, QByteArrayView current, QByteArrayView protection,
              const QByteArray& detail = {});

    QByteArray time() const { return QByteArray(szTime); }
    QByteArray protection() const { return QByteArray(szProtection); }
    QByteArray current() const { return QByteArray(szCurrent); }

    int nNo = 0;                // sort column 0
    char szTime[32] = {};       // sort column 1
    char szProtection[100] = {};// operated protections; sort column 3
    char szCurrent[128] = {};   // fault currents; sort column 2
    QByteArray strDetail;       // not compared
};

// The event and fault lists of the document with the operations the record
// views use. The sort direction of each column is the caller's (the grids
// keep it per column).
class RecordLists {
public:
    // Column 0..2; any other column leaves the list as it is. Not stable.
    void SortEventRecords(int column, bool ascending);
    // Column 0..3; any other column leaves the list as it is. Not stable.
    void SortFaultRecords(int column, bool ascending);
    // 0 empties the event list, 1 the fault list, anything else nothing.
    void ClearRecords(int which);

    std::vector<EVENTINFO> m_vecEvents;
    std::vector<FAULTINFO> m_vecFaults;
};

// 0 when the stamp reads yyyy/mm/dd and hh:mm:ss.mmm in the given year with
// every field in range, 1 otherwise. Characters past the end of a short text
// count as missing, never as read.
int CheckEventDateTime(QStringView date, QStringView time, int currentYear);
// The same against the year of the local clock.
int CheckEventDateTime(QStringView date, QStringView time);

// 1 when the event text carries one of the relay's error markers ("Event ID
// Err", "OLAY HATA", "WDG"; case matters): the error is logged, and shown in a
// box when stopOnError is set. 0 otherwise, without output.
int CheckEventText(const QString& number, const QString& text, bool stopOnError);
