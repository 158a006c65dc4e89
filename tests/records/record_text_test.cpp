/*
 * Checks the functions that turn the relay's raw record files into text, rows and exports, with no
 * relay, document or disk involved. Raw bytes first become lines whose fields are parted by
 * blanks; a blank inside a field is held by '=' or '_' on the way and comes back when the lines
 * are parsed into rows. The cases fix the limits at each step: counts that do not match the lines,
 * missing terminators, overlong lines and empty input.
 */
#include "records/RecordText.h"

#include <gtest/gtest.h>

namespace {

using records::RecordLines;

QByteArray record(const QByteArray& text)
{
    // Records have a fixed size in the log, so short text is filled up with NULs.
    QByteArray r = text;
    r.resize(records::kEventRecordBytes, '\0');
    return r;
}

TEST(EventLog, RecordsTurnRoundIntoCountPlusOneSlots)
{
    const QByteArray r1 = "1,a\n", r2 = "2,b\n", r3 = "3,c\n", r4 = "4,d\n", r5 = "5,e\n";
    struct Case {
        QByteArray log;
        QByteArray text;
    };
    // Each case asks for 3 events, which gives 4 slots. Three records come out reversed, a fourth
    // still fits, and a fifth is dropped: slots fill from the front of the file, so the text
    // starts with 4 and not with 5.
    const Case cases[] = {
        {record(r1) + record(r2) + record(r3), "3 c\n2 b\n1 a\n"},
        {record(r1) + record(r2) + record(r3) + record(r4), "4 d\n3 c\n2 b\n1 a\n"},
        {record(r1) + record(r2) + record(r3) + record(r4) + record(r5), "4 d\n3 c\n2 b\n1 a\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::EventTextFromLog(c.log, 3), c.text);

    // A record without a NUL is taken whole; blanks become '=' before commas become blanks.
    const QByteArray full(records::kEventRecordBytes, 'x');
    EXPECT_EQ(records::EventTextFromLog(full, 1), full);
    EXPECT_EQ(records::EventTextFromLog(record("7,2026/01/02,10:11:12.345,Trip Phase A\n"), 1),
              "7 2026/01/02 10:11:12.345 Trip=Phase=A\n");
    EXPECT_EQ(records::EventTextFromLog({}, 0), "");
}

TEST(RecordLines, TrailingFillAndLineEndsDoNotReachTheFields)
{
    // The fill "__" and the carriage return go from the end of the first line; the third line is
    // lost because the empty one before it ends the text.
    const auto lines = RecordLines("1 d t Trip=A__\r\n\n2 d t x\n");
    ASSERT_EQ(lines.size(), 1u);   // an empty line ends the text
    EXPECT_EQ(lines[0].back(), "Trip=A");
    EXPECT_EQ(RecordLines("_\n")[0][0], "_");   // the first character stays
    // A line without an end is cut at kMaxLine, here from 1500 characters.
    EXPECT_EQ(RecordLines(QByteArray(1500, 'a'))[0][0].size(), records::kMaxLine);
}

TEST(EventRows, FieldsDetailsAndNumbers)
{
    const auto one = records::ParseEventText("12 2024/01/02 10:11:12.345 Trip=Phase=A\n", false);
    ASSERT_EQ(one.size(), 1u);
    // The number is the row's position; the 12 in the text is not used.
    EXPECT_EQ(one[0].nNo, 1);
    EXPECT_EQ(one[0].time(), "2024/01/02 10:11:12.345");
    EXPECT_EQ(one[0].event(), "Trip Phase A");
    EXPECT_TRUE(one[0].strDetail.isEmpty());

    // The second argument tells whether the detail stands on the event line. With true the fifth
    // value is kept and its '=' becomes a blank, "5 5"; with false the detail ends after four
    // values.
    const QByteArray five = "12 d t Trip 1.1 2.2 3.3 4.4 5=5\n13 d t Open\n";
    const auto sameLine = records::ParseEventText(five, true);
    const auto ownLine = records::ParseEventText(five, false);
    ASSERT_EQ(sameLine.size(), 2u);
    EXPECT_EQ(sameLine[0].strDetail, "1.1 2.2 3.3 4.4 5 5");
    EXPECT_EQ(ownLine[0].strDetail, "1.1 2.2 3.3 4.4");
    EXPECT_EQ(ownLine[1].nNo, 2);
}

TEST(FaultRows, ProtectionTexts)
{
    struct Case {
        int flag1, flag2;
        const char* text;
    };
    // 0x0005 has bits 0 and 2 set, phases A and C of 50_1, and the unset B prints as a dash. With
    // no flag at all the text is a lone "-", which ParseFaultText below turns into an empty
    // protection.
    const Case cases[] = {
        {0, 0x0005, "50_1(A:-:C)="},
        {0x0009, 0x8200, "50N_1=49=46=INRUSH="},
        {0, 0, "-"},
        {0x0004, 0, "COLD_LD="},
        {0x0002, 0x0A00 | 0x7000 | 0x01C0, "51(A:B:C)=50N_1=51N=37(A:B:C)=50BF="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(records::ProtectionText(c.flag1, c.flag2), c.text) << c.flag1 << " " << c.flag2;

    const auto rows = records::ParseFaultText(
        "2024/1/2 03:04:05.006 1.000 2.000 3.000 0.000 50_1(A:-:-)=51N=\r\n"
        "0/0/0 00:00:00.000 0.000 0.000 0.000 0.000 -\r\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time(), "2024/1/2 03:04:05.006");
    EXPECT_EQ(rows[0].current(), "Ia: 1.000kA Ib: 2.000kA Ic: 3.000kA In: 0.000kA");
    EXPECT_EQ(rows[0].protection(), "50_1(A:-:-), 51N");
    EXPECT_EQ(rows[1].protection(), "");
    EXPECT_EQ(rows[1].nNo, 2);
}

TEST(FaultExport, LineFormat)
{
    const QByteArray text = records::ExportFaultText(
        "2024/1/2 03:04:05.006 1.234 0.000 65.535 0.010 50_1(A:-:C)=COLD_LD=\r\n");
    // The last row has no line end after it, so the text behind the final "\r\n" is that row. In
    // it '=' and '_' both become blanks: COLD_LD= gives "COLD LD ".
    const QByteArray line = text.mid(text.lastIndexOf("\r\n") + 2);
    EXPECT_EQ(line, "1\t2024/1/2 03:04:05.006\t Ia: 1.234kA  Ib: 0.000kA  Ic: 65.535kA  In: 0.010kA\t "
                    "50 1(A:-:C) COLD LD \t");
    // No rows: the header alone, ending in its separator line.
    EXPECT_TRUE(records::ExportFaultText({}).endsWith(QByteArray(117, '-') + "\r\n"));
}

TEST(EventExport, SortedFileNameDropsOnlyTheTrailingTxt)
{
    // A ".txt" in a folder name stays, a name without it still gets the full ending, and of two
    // just the last goes.
    const std::pair<const char*, const char*> cases[] = {
        {"log.txt", "log_Sort.txt"},
        {"/data.txt/x/log.txt", "/data.txt/x/log_Sort.txt"},
        {"/tmp/log", "/tmp/log_Sort.txt"},
        {"/tmp/a.txt.txt", "/tmp/a.txt_Sort.txt"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(records::SortedFileName(in), out);
}

TEST(ListRows, WaveformListInFileOrder)
{
    // The '=' holds the blank in "Ext Trig" while commas become blanks, so the source stays one
    // field.
    const QByteArray list = records::ListTextFromFile("d1,t1,Ext Trig,100\nd2,t2,S2,200\nd3,t3,S3,300\n", '=');
    auto rows = records::ParseWaveList(list, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].time, "d1 t1");
    EXPECT_EQ(rows[0].source, "Ext Trig");
    EXPECT_EQ(rows[2].samples, "300");

    bool complete = true;
    rows = records::ParseWaveList(list, 5, &complete);   // fewer lines than the count
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_FALSE(complete);
    // More lines than the count is no fault: the first two are taken and the list is complete.
    rows = records::ParseWaveList(list, 2, &complete);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_TRUE(complete);

    // Chunks of 248 bytes are each taken up to their first NUL.
    QByteArray chunked = "d1,t1,S,1\n";
    // The first line has 10 bytes and 238 NULs fill its chunk, so the second line starts a chunk
    // of its own.
    chunked.resize(248, '\0');
    chunked += "d2,t2,S,2\n";
    EXPECT_EQ(records::ListTextFromFile(chunked, '='), "d1 t1 S 1\nd2 t2 S 2\n");
}

TEST(ListRows, DataLoggerListInReverseOrder)
{
    const QByteArray list = records::ListTextFromFile("d1,t1,Log A,1\nd2,t2,S2,2\nd3,t3,S3,3\n", '_');
    const auto rows = records::ParseDataLogList(list, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].time, "d3 t3");
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[2].number, 3);
    EXPECT_EQ(rows[2].source, "Log A");
    // Numbers start from the count passed in, not from the lines found. The last of three lines
    // gets the count less 2: 1 for a count of 3, and -1 for a count of 1.
    EXPECT_EQ(records::ParseDataLogList(list, 1).front().number, -1);
}

} // namespace
