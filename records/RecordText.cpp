/*
 * Turns the relay's record files and fault report into the document's texts, and those texts into
 * list entries, grid rows and exports. A raw file first becomes a text whose fields stand apart by
 * blanks, with blanks inside a field replaced by a fill character. RecordLines then cuts that text
 * into fields for the parsers and the unsorted exports, which turn the fill back into blanks. The
 * fill must therefore be the same on both sides: '=' for events and waveforms, '_' for data-logger
 * lists. The functions keep no state between calls.
 */
#include "records/RecordText.h"

#include "common/numtext/NumberText.h"
#include "common/SafeSave.h"
#include "model/ModelContext.h"
#include "model/maps/InfoFaultReport.h"

#include <algorithm>
#include <cstdio>

namespace records {

namespace {

const QByteArray kSeparator = QByteArray(117, '-') + "\r\n";

// Text of a record or chunk: up to its first NUL.
QByteArray UpToNul(const char* data, qsizetype n)
{
    const char* end = std::find(data, data + n, '\0');
    return QByteArray(data, end - data);
}

// A missing field reads as empty, so a short line gives blank columns instead of an access past
// the end. Width 0 leaves the field uncut; the parsers pass a width, the exports do not.
QByteArray Field(const std::vector<QByteArray>& fields, std::size_t i, qsizetype width = 0)
{
    if (i >= fields.size())
        return {};
    return width > 0 ? fields[i].left(width) : fields[i];
}

QByteArray Unfill(QByteArray s, char fill)
{
    return s.replace(fill, ' ');
}

// Copies argument text as it stands, so a '%' inside a relay field is not read as a format. A
// placeholder without an argument inserts nothing.
QByteArray Format(const char* format, std::initializer_list<QByteArray> args)
{
    // Only %s and %d are used; %d takes an already formatted number.
    QByteArray out;
    auto arg = args.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
            if (arg != args.end())
                out += *arg++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

QByteArray Num(int n)
{
    return QByteArray::number(n);
}

// Title and columns bring their own line ends, since only the separator adds one.
QByteArray Header(const char* title, const char* columns)
{
    return kSeparator + title + kSeparator + columns + kSeparator;
}

} // namespace

QByteArray RewriteFields(QByteArray text, char fill)
{
    // Blanks must go first: once the commas are blanks too, the two can't be told apart. With '=',
    // "1,2024/01/05,10:20:30,CB OPEN" becomes "1 2024/01/05 10:20:30 CB=OPEN", four fields.
    text.replace(' ', fill);
    text.replace(',', ' ');
    return text;
}

QByteArray EventTextFromLog(const QByteArray& log, int count)
{
    if (count < 0)
        count = 0;
    std::vector<QByteArray> slotTexts(std::size_t(count) + 1);
    // Rounds up, so a short last record still counts: 250 bytes give (250 + 103) / 104 = 3
    // records, the last of 42 bytes.
    const qsizetype records = (log.size() + kEventRecordBytes - 1) / kEventRecordBytes;
    for (qsizetype k = 0; k < records && k <= count; ++k) {
        const qsizetype at = k * kEventRecordBytes;
        // With a count of 3, records 0, 1 and 2 land in slots 3, 2 and 1; slot 0 is filled only if
        // the file holds a fourth.
        slotTexts[std::size_t(count - k)] = UpToNul(log.constData() + at, std::min<qsizetype>(kEventRecordBytes, log.size() - at));
    }
    QByteArray text;
    for (const QByteArray& s : slotTexts)
        text += s;
    return RewriteFields(text, '=');
}

QByteArray ListTextFromFile(const QByteArray& file, char fill)
{
    QByteArray text;
    // Chunks join without a separator: line ends come from the file itself, so a line may run on
    // from one chunk to the next.
    for (qsizetype at = 0; at < file.size(); at += kListChunkBytes)
        text += UpToNul(file.constData() + at, std::min<qsizetype>(kListChunkBytes, file.size() - at));
    return RewriteFields(text, fill);
}

std::vector<std::vector<QByteArray>> RecordLines(const QByteArray& text)
{
    std::vector<std::vector<QByteArray>> lines;
    for (QByteArray line : text.split('\n')) {
        line.truncate(kMaxLine);
        // The '=' is not trimmed, since ParseFaultText relies on the one that ends a protection
        // text.
        while (line.size() > 1 && QByteArrayView("_ \r\n").contains(line.back()))
            line.chop(1);
        std::vector<QByteArray> fields;
        for (const QByteArray& f : line.simplified().split(' '))
            if (!f.isEmpty())
                fields.push_back(f);
        // A text that closes with a line end leaves an empty last piece, which ends the loop here.
        if (fields.empty())
            break;
        lines.push_back(std::move(fields));
    }
    return lines;
}

bool EventDetailOnSameLine(const ModelContext& model)
{
    const int code = model.m_nDeviceCode;
    return code == 2 || code == 3 || model.IsNEVA() ||
           (model.IsDARO() && model.m_strOptionP == QLatin1String("P2"));
}

std::vector<EVENTINFO> ParseEventText(const QByteArray& text, bool detailOnSameLine)
{
    std::vector<EVENTINFO> events;
    int n = 0;
    for (const auto& f : RecordLines(text)) {
        ++n;
        // Field 0 is left unread: an entry's number is its place in the text.
        const QByteArray date = Field(f, 1, 19);
        const QByteArray time = Field(f, 2, 59);
        const QByteArray event = Unfill(Field(f, 3, 99), '=');
        QByteArray detail;
        if (f.size() > 4) {
            // Missing values still take their place as empty parts, so a line with two of four
            // values gives a detail that ends in two blanks.
            const std::size_t values = detailOnSameLine ? 5 : 4;
            QList<QByteArray> parts;
            for (std::size_t i = 4; i < 4 + values; ++i)
                parts << Field(f, i, 14);
            detail = Unfill(parts.join(' '), '=');
        }
        events.emplace_back(n, date + ' ' + time, event, detail);
    }
    return events;
}

std::vector<FAULTINFO> ParseFaultText(const QByteArray& text)
{
    std::vector<FAULTINFO> faults;
    int n = 0;
    for (const auto& f : RecordLines(text)) {
        ++n;
        const QByteArray time = Field(f, 0, 19) + ' ' + Field(f, 1, 19);
        const QByteArray current = Format("Ia: %skA Ib: %skA Ic: %skA In: %skA",
                                          {Field(f, 2, 14), Field(f, 3, 14), Field(f, 4, 14), Field(f, 5, 14)});
        // The '=' after the last protection name would leave a ", " with nothing behind it, so
        // that is cut: "50_1(A:-:-)=51N=" shows as "50_1(A:-:-), 51N". The longest text
        // ProtectionText can build has 86 characters, so the limit of 99 does not split one.
        QByteArray protection = Field(f, 6, 99).replace("=", ", ");
        protection.chop(2);
        faults.emplace_back(n, time, current, protection, current);
    }
    return faults;
}

// Uses all 16 bits of flag2 and the low four of flag1. A group takes three neighbouring bits for
// A, B and C and is written once one of them is set, with '-' for a clear bit. Names end in '='
// and hold no blank, so the whole text stays one field of the fault line. A flag2 of 0x0801, bits
// 0 and 11, gives "50_1(A:-:-)=51N=".
QByteArray ProtectionText(int flag1, int flag2)
{
    auto bit = [](int word, int n) { return (word >> n) & 1; };
    QByteArray text;
    auto group = [&](const char* name, int first) {
        const int a = bit(flag2, first), b = bit(flag2, first + 1), c = bit(flag2, first + 2);
        if (a || b || c)
            text += Format("%s(%s:%s:%s)=", {name, a ? "A" : "-", b ? "B" : "-", c ? "C" : "-"});
    };
    auto single = [&](int word, int n, const char* name) {
        if (bit(word, n))
            text += name;
    };
    group("50_1", 0);
    group("50_2", 3);
    group("51", 6);
    single(flag2, 9, "50N_1=");
    single(flag2, 10, "50N_2=");
    single(flag2, 11, "51N=");
    group("37", 12);
    single(flag2, 15, "49=");
    single(flag1, 0, "46=");
    single(flag1, 1, "50BF=");
    single(flag1, 2, "COLD_LD=");
    single(flag1, 3, "INRUSH=");
    return text.isEmpty() ? QByteArray("-") : text;
}

QByteArray BuildFaultText(CInfoFaultReport& report)
{
    QByteArray text;
    for (auto& r : report.m_arrRecords) {
        // Keeps the low 16 bits, so a word held as a negative number gives the same bits as its
        // unsigned form.
        const int flag1 = r.nOperatedFlag1 & 0xFFFF;
        const int flag2 = r.nOperatedFlag2 & 0xFFFF;
        for (int n = 0; n < 16; ++n)
            r.anFlag2Bits[n] = (flag2 >> n) & 1;
        for (int n = 0; n < 4; ++n)
            r.anFlag1Bits[n] = (flag1 >> n) & 1;
        // Date, time, four currents and the protection text make fields 0 to 6, the positions
        // ParseFaultText and ExportFaultText read by.
        const std::string line =
            num::formatText("%d/%d/%d %02d:%02d:%02d.%03d %.3f %.3f %.3f %.3f ", r.nYear, r.nMonth, r.nDay, r.nHour,
                            r.nMinute, r.nSecond, r.nMillisecond, r.dCurrentA, r.dCurrentB, r.dCurrentC, r.dCurrentN);
        text += QByteArray::fromStdString(line) + ProtectionText(flag1, flag2) + "\r\n";
    }
    return text;
}

// Works from the text, so fields keep the length that the list entries cut, and records keep the
// text's order. Each record opens with its line end instead of closing with one.
QByteArray ExportEventText(const QByteArray& eventText, bool detailOnSameLine)
{
    QByteArray out = Header(" Event recording file\r\n", "Num\t  Time \t \t \t \t\t Event  \r\n");
    int m = 0;
    for (const auto& f : RecordLines(eventText)) {
        ++m;
        out += Unfill(Format("\r\n%d\t%s %s \t%s", {Num(m), Field(f, 1), Field(f, 2), Field(f, 3)}), '=') + '\t';
        if (f.size() < 5)
            continue;
        const QByteArray detail =
            detailOnSameLine
                ? Format("%s %s %s %s %s", {Field(f, 4), Field(f, 5), Field(f, 6), Field(f, 7), Field(f, 8)})
                : Format("\r\n\t\t\t\t\t%s %s %s %s", {Field(f, 4), Field(f, 5), Field(f, 6), Field(f, 7)});
        out += Unfill(detail, '=') + "\t\t";
    }
    return out;
}

// Follows the order of events and prints nNo, the number given at parsing, so a sorted entry can
// be matched with the unsorted export. The detail is one finished string here and takes its own
// line for every model.
QByteArray ExportSortedEventText(const std::vector<EVENTINFO>& events)
{
    QByteArray out = Header(" [Sorting] Event recording file\r\n", "Num\t  Time \t \t \t \t\t Event  \r\n");
    for (const EVENTINFO& e : events) {
        out += Format("\r\n%d\t %s\t %s", {Num(e.nNo), e.time(), e.event()}) + '\t';
        if (!e.strDetail.isEmpty())
            out += "\r\n\t\t\t\t\t" + e.strDetail + "\t\t";
    }
    return out;
}

QByteArray ExportFaultText(const QByteArray& faultText)
{
    QByteArray out = Header(" Fault Information recording file\r\n",
                            "Num\t  Time \t\t\t Fault Information \t\t\t\t\t Protection Operation \r\n");
    int m = 0;
    for (const auto& f : RecordLines(faultText)) {
        ++m;
        QByteArray line = Format("\r\n%d\t%s %s\t Ia: %skA  Ib: %skA  Ic: %skA  In: %skA\t %s",
                                 {Num(m), Field(f, 0), Field(f, 1), Field(f, 2), Field(f, 3), Field(f, 4),
                                  Field(f, 5), Unfill(Field(f, 6), '=')});
        // Runs over the whole line after Unfill, so "50_1(A:-:-)=51N=" is exported as "50 1(A:-:-)
        // 51N ".
        out += line.replace('_', ' ') + '\t';
    }
    return out;
}

QString SortedFileName(const QString& fileName)
{
    QString base = fileName;
    // Case counts: "log.TXT" becomes "log.TXT_Sort.txt".
    if (base.endsWith(QLatin1String(".txt")))
        base.chop(4);
    return base + QStringLiteral("_Sort.txt");
}

namespace {

ListRow MakeRow(int number, const std::vector<QByteArray>& f, char fill)
{
    ListRow row;
    row.number = number;
    row.time = QString::fromLatin1(Field(f, 0, 19) + ' ' + Field(f, 1, 19));
    row.source = QString::fromLatin1(Unfill(Field(f, 2, 99), fill));
    row.samples = QString::fromLatin1(Unfill(Field(f, 3, 11), fill));
    return row;
}

} // namespace

std::vector<ListRow> ParseWaveList(const QByteArray& text, int count, bool* complete)
{
    const auto lines = RecordLines(text);
    std::vector<ListRow> rows;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // number.
    const std::size_t n = std::size_t(std::max(count, 0));
    for (std::size_t k = 0; k < n && k < lines.size(); ++k)
        rows.push_back(MakeRow(int(k) + 1, lines[k], '='));
    // With a count of 5 and three lines, rows 1 to 3 come back and complete is false; a count of 0
    // is complete whatever the text holds.
    if (complete)
        *complete = lines.size() >= n;
    return rows;
}

std::vector<ListRow> ParseDataLogList(const QByteArray& text, int count)
{
    // The last line comes first; line k of the file is record count - k.
    const auto lines = RecordLines(text);
    std::vector<ListRow> rows;
    rows.reserve(lines.size());
    // Tests k before the decrement, as an unsigned k can't drop below 0. With a count of 3 and
    // three lines, k runs 2, 1, 0 and the rows are numbered 1, 2, 3.
    for (std::size_t k = lines.size(); k-- > 0;)
        rows.push_back(MakeRow(count - int(k), lines[k], '_'));
    return rows;
}

bool SaveTextFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return SaveFile(path, bytes, error);
}

} // namespace records
