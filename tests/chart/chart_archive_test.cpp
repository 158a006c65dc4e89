/*
 * Pins the binary form of a chart container and how loading reacts to damaged bytes. The helpers
 * build one small container twice, once as objects and once as hand-written bytes; store and load
 * run Serialize over a memory buffer to turn one into the other. The tests compare both
 * directions, then alter single fields of the good bytes and use loadError to obtain the cause
 * that is thrown. A change to the layout therefore has to be made in the byte builders as well.
 */
#include "chart/Glyndt.h"
#include "common/Archive.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// fromHex turns each pair of digits into one byte; the callers split the literals by field, and
// the compiler joins them.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// A short string as the archive keeps it: one length byte and the bytes.
QByteArray str(const char* s)
{
    const QByteArray b(s);
    return char(b.size()) + b;
}

// The bytes are copied out while the archive object still exists, so Serialize has to have written
// everything to the buffer by the time it returns.
QByteArray store(CGlyndtChart& c)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive ar(&buf, Archive::Store);
    c.Serialize(ar);
    return buf.data();
}

void load(CGlyndtChart& c, const QByteArray& bytes)
{
    QBuffer buf;
    // setData has no effect on an open buffer, so it comes before open.
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    Archive ar(&buf, Archive::Load);
    c.Serialize(ar);
}

// Returns the cause of the ArchiveError that loading throws. A load that succeeds is recorded as a
// failure, and an exception of another type leaves this function uncaught.
ArchiveError::Cause loadError(const QByteArray& bytes)
{
    CGlyndtChart c;
    try {
        load(c, bytes);
    } catch (const ArchiveError& e) {
        return e.cause();
    }
    ADD_FAILURE() << "load succeeded: " << bytes.toHex().constData();
    return ArchiveError::Cause(-1);
}

// Two charts: a default one with nine coloured series and one sample, and one
// with other titles and no sample; the container's window differs from theirs.
void fillSmallContainer(CGlyndtChart& c)
{
    auto a = std::make_unique<CMLineChart>();
    for (int s = 0; s < 9; ++s)
        a->m_crSeries[s] = RGB(s + 1, 0, 0);
    a->m_Series[0] = {1.5};
    a->m_Series[9] = {7.0};  // beyond the stored series
    auto b = std::make_unique<CMLineChart>();
    b->m_strTitle.clear();
    b->m_strXTitle = "X";
    b->m_strYTitle.clear();
    b->m_crSeries.fill(0);
    c.AddChart(std::move(a));
    c.AddChart(std::move(b));
    // Set directly, because SetWindow would also copy the window into both charts and the two
    // levels could no longer be told apart.
    c.m_nWindowStart = 3;
    c.m_nWindowEnd = 77;
}

QByteArray chartTail()
{
    // Grids and labels, flags 63, window 0..100, nine visible series, visible, not stepped.
    return hex("00000000" "00000000" "00000000" "00000000" "3f000000" "00000000" "64000000") +
           hex("01000000").repeated(9) + hex("01000000" "00000000");
}

// Numbers are little-endian: the two doubles are -10.0 and 10.0, and 64000000 is 100. Strings and
// series start with their length or count.
QByteArray expectedSmallContainer()
{
    QByteArray a = hex("01000000" "64000000" "01000000" "00000000000024c0" "0000000000002440") +
                   str("Real-Time Trend") + str("Samples") + str("Y units") +
                   hex("00000000" "96969600" "ffffff00");
    // RGB(s, 0, 0) is stored with red first, so the bytes are s and three zeros.
    for (int s = 1; s <= 9; ++s)
        a += char(s) + hex("000000");
    // The first series holds one sample, 1.5; the other eight have a count of 0. The tenth series
    // with its 7.0 does not appear.
    a += chartTail() + hex("0100" "000000000000f83f") + hex("0000").repeated(8);

    QByteArray b = hex("01000000" "64000000" "01000000" "00000000000024c0" "0000000000002440") +
                   str("") + str("X") + str("") + hex("00000000" "96969600" "ffffff00") +
                   hex("00000000").repeated(9) + chartTail() + hex("0000").repeated(9);

    // The count 2 comes first. The tag ffff introduces a new class with schema 1 and a name of 11
    // bytes; the second chart has only 0x8001, a reference to class entry 1. The window 3 to 77
    // (0x4d) closes the container.
    return hex("0200") + hex("ffff" "0100" "0b00") + "CMLineChart" + a + hex("0180") + b +
           hex("03000000" "4d000000");
}

} // namespace

TEST(ChartArchive, SmallContainerLayoutIsByteExact)
{
    CGlyndtChart c;
    fillSmallContainer(c);
    EXPECT_EQ(store(c).toHex(), expectedSmallContainer().toHex());
}

// The second store has to match byte for byte, so loading may not drop or normalise a stored
// field.
TEST(ChartArchive, LoadsTheLayoutAndStoresItAgainUnchanged)
{
    CGlyndtChart c;
    load(c, expectedSmallContainer());
    ASSERT_EQ(c.GetChartCount(), 2);
    EXPECT_EQ(c.m_nWindowStart, 3);
    EXPECT_EQ(c.m_nWindowEnd, 77);
    EXPECT_EQ(c.GetChart(0)->m_nWindowStart, 0);  // each chart keeps its own stored window
    EXPECT_EQ(c.GetChart(0)->m_Series[0], std::vector<double>{1.5});
    EXPECT_TRUE(c.GetChart(0)->m_Series[9].empty());
    EXPECT_EQ(c.GetChart(1)->m_strXTitle, "X");
    EXPECT_EQ(store(c), expectedSmallContainer());
}

TEST(ChartArchive, RoundTripRestoresEveryStoredSetting)
{
    CGlyndtChart src;
    auto chart = std::make_unique<CMLineChart>();
    // Stays valid after the move below, because moving a unique_ptr hands over the same object;
    // the comparisons further down read the source through it.
    CMLineChart& a = *chart;
    a.m_nDecimals = 3;
    a.m_nSampNum = 5400;
    a.m_nSpare2 = -7;
    a.m_dYMin = -0.125;
    a.m_dYMax = 1e5;
    a.m_strTitle = "T";
    a.m_strXTitle = QString(300, 'x');  // the long length prefix
    a.m_strYTitle = QString::fromLatin1("\xb0\xa1");  // bytes above 127 come back as they were
    a.m_crBack = RGB(1, 2, 3);
    a.m_crFrame = RGB(4, 5, 6);
    a.m_crText = RGB(7, 8, 9);
    for (int s = 0; s < 9; ++s) {
        a.m_crSeries[s] = RGB(10 * s, 255 - s, s);
        a.m_bSeriesVisible[s] = s % 2 == 0;
        // The series lengths run from 0 to 8000, and the quarter is exact in binary, so comparing
        // with EXPECT_EQ is sound.
        a.m_Series[s].assign(std::size_t(s * 1000), double(s) + 0.25);
    }
    a.m_nXGrid = 4;
    a.m_nYGrid = 2;
    a.m_nXLabels = 9;
    a.m_nYLabels = 1;
    a.m_nFlags = 16 | 2;
    a.m_nWindowStart = 11;
    a.m_nWindowEnd = 222;
    a.m_bVisible = false;
    a.m_bStepMode = true;
    // Not stored: these come back as a new chart has them.
    a.m_crSeries[9] = RGB(1, 1, 1);
    a.m_bSeriesVisible[9] = false;
    a.m_Series[9] = {1.0};
    a.m_nHeightWeight = 10;
    a.m_bDrawPlot = true;
    a.m_nYMinorTicks = 5;
    src.AddChart(std::move(chart));
    // Clamps to 0..5400, the chart's sample number, and overwrites the chart's own 11..222. That
    // is why both chart and container come back with 0 and 5400.
    src.SetWindow(-4, 9000);

    CGlyndtChart dst;
    load(dst, store(src));
    ASSERT_EQ(dst.GetChartCount(), 1);
    const CMLineChart& b = *dst.GetChart(0);
    EXPECT_EQ(b.m_nDecimals, 3);
    EXPECT_EQ(b.m_nSampNum, 5400);
    EXPECT_EQ(b.m_nSpare2, -7);
    EXPECT_EQ(b.m_dYMin, -0.125);
    EXPECT_EQ(b.m_dYMax, 1e5);
    EXPECT_EQ(b.m_strTitle, "T");
    EXPECT_EQ(b.m_strXTitle, a.m_strXTitle);
    EXPECT_EQ(b.m_strYTitle, a.m_strYTitle);
    EXPECT_EQ(b.m_crBack, a.m_crBack);
    EXPECT_EQ(b.m_crFrame, a.m_crFrame);
    EXPECT_EQ(b.m_crText, a.m_crText);
    for (int s = 0; s < 9; ++s) {
        EXPECT_EQ(b.m_crSeries[s], a.m_crSeries[s]) << s;
        EXPECT_EQ(b.m_bSeriesVisible[s], a.m_bSeriesVisible[s]) << s;
        EXPECT_EQ(b.m_Series[s], a.m_Series[s]) << s;
    }
    EXPECT_EQ(b.m_nXGrid, 4);
    EXPECT_EQ(b.m_nYGrid, 2);
    EXPECT_EQ(b.m_nXLabels, 9);
    EXPECT_EQ(b.m_nYLabels, 1);
    EXPECT_EQ(b.m_nFlags, 18u);
    EXPECT_EQ(b.m_nWindowStart, 0);
    EXPECT_EQ(b.m_nWindowEnd, 5400);
    EXPECT_FALSE(b.m_bVisible);
    EXPECT_TRUE(b.m_bStepMode);
    // A new chart supplies the expected default for the tenth colour, which is not stored.
    const CMLineChart fresh;
    EXPECT_EQ(b.m_crSeries[9], fresh.m_crSeries[9]);
    EXPECT_TRUE(b.m_bSeriesVisible[9]);
    EXPECT_TRUE(b.m_Series[9].empty());
    EXPECT_EQ(b.m_nHeightWeight, 100);
    EXPECT_FALSE(b.m_bDrawPlot);
    EXPECT_EQ(b.m_nYMinorTicks, 0);
    EXPECT_EQ(dst.m_nWindowStart, 0);
    EXPECT_EQ(dst.m_nWindowEnd, 5400);
}

// The class name is written once for the first chart; the other three carry the two-byte
// reference.
TEST(ChartArchive, ManyChartsReferToTheirClassByIndex)
{
    CGlyndtChart c;
    for (int i = 0; i < 4; ++i)
        c.AddChart(std::make_unique<CMLineChart>());
    const QByteArray bytes = store(c);
    EXPECT_EQ(bytes.count(QByteArray("CMLineChart")), 1);
    EXPECT_EQ(bytes.count(hex("0180")), 3);
    CGlyndtChart back;
    load(back, bytes);
    EXPECT_EQ(back.GetChartCount(), 4);
}

TEST(ChartArchive, WrongSchemaOrClassIsRefused)
{
    const QByteArray good = expectedSmallContainer();
    // From here the tag takes 2 bytes, the schema 2 and the name length 2, so the 11 name bytes
    // start at tag + 6. Replacements keep the length, which leaves the following fields in place.
    // Entry 1 of the map is the class and entry 2 the first chart, so 0200 names an existing
    // object and 0280 uses that object as a class. The zero padding keeps short cases from ending
    // as EndOfFile.
    const int tag = 2;  // after the count
    struct Case {
        const char* what;
        QByteArray bytes;
        ArchiveError::Cause cause;
    } cases[] = {
        {"schema 2", QByteArray(good).replace(tag + 2, 2, hex("0200")), ArchiveError::BadSchema},
        {"schema 0", QByteArray(good).replace(tag + 2, 2, hex("0000")), ArchiveError::BadSchema},
        {"unknown class", QByteArray(good).replace(tag + 6, 11, "CXLineChart"), ArchiveError::BadClass},
        {"class name case", QByteArray(good).replace(tag + 6, 11, "cmlinechart"), ArchiveError::BadClass},
        {"overlong class name",
         hex("0100" "ffff" "0100" "c800") + QByteArray(200, 'C'), ArchiveError::BadClass},
        {"null chart", hex("0100" "0000") + QByteArray(200, 0), ArchiveError::BadFormat},
        {"repeated object", QByteArray(good).replace(good.indexOf(hex("0180")), 2, hex("0200")),
         ArchiveError::BadFormat},
        {"reference to an object", QByteArray(good).replace(good.indexOf(hex("0180")), 2, hex("0280")),
         ArchiveError::BadFormat},
        {"reference past the map", QByteArray(good).replace(good.indexOf(hex("0180")), 2, hex("0980")),
         ArchiveError::BadFormat},
        {"reference before any class", hex("0100" "0180") + QByteArray(200, 0), ArchiveError::BadFormat},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.bytes), c.cause) << c.what;
}

// Each truncated input has to end as EndOfFile, wherever the cut falls. The huge counts use the
// escape ffff followed by 0x7fffffff; a loader that reserved memory for them could throw
// bad_alloc, which loadError does not catch.
TEST(ChartArchive, ShortOrOversizedInputFailsBeforeAllocating)
{
    const QByteArray good = expectedSmallContainer();
    for (int cut : {0, 1, 2, 10, 20, 100, int(good.size()) / 2, int(good.size()) - 1})
        EXPECT_EQ(loadError(good.left(cut)), ArchiveError::EndOfFile) << cut;

    // A count of two billion charts, and a series of two billion doubles.
    EXPECT_EQ(loadError(hex("ffff" "ffffff7f") + good.mid(2)), ArchiveError::EndOfFile);
    QByteArray hugeSeries = good;
    const int series0 = good.indexOf(hex("0100" "000000000000f83f"));
    hugeSeries.replace(series0, 2, hex("ffff" "ffffff7f"));
    EXPECT_EQ(loadError(hugeSeries), ArchiveError::EndOfFile);
}

// Comparing the pointer shows that the old chart itself is still there, not an equal replacement.
TEST(ChartArchive, FailedLoadLeavesTheContainerAsItWas)
{
    CFRChart c;
    CMLineChart* preset = c.GetChart(0);
    QByteArray bad = expectedSmallContainer();
    // Bytes 4 and 5 hold the schema, after the count and the class tag.
    bad.replace(4, 2, hex("0200"));
    EXPECT_THROW(load(c, bad), ArchiveError);
    ASSERT_EQ(c.GetChartCount(), 1);
    EXPECT_EQ(c.GetChart(0), preset);
    EXPECT_EQ(c.m_nWindowEnd, 5399);
}
