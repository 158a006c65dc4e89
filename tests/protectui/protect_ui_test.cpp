/*
 * Drives the protection settings pages against a simulated relay, from register to control and
 * back. The view tests open a device model and, where relay data matters, put register values on
 * the relay and run Read so that the document's protection records take them. Pages are then
 * activated from the outside in: settings page, group, element tab. Edits go through the controls
 * or the copy dialog, and the checks follow them to the record, the tab colour, the curve chart
 * and, after Write, the registers. The chart and the tab sheets are also tested without a view, on
 * an offscreen image and on contexts built per device code.
 */
#include "ProtectViewFixture.h"

#include "controls/JobProgressDlg.h"
#include "appcore/KVZSetApp.h"
#include "framework/CommandIds.h"
#include "comm/NetPort.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"
#include "settings/ui/protect/LogChart.h"
#include "settings/ui/protect/ProtectGroup.h"
#include "settings/ui/protect/ProtectPage.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SelectSettingDlg.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

// Its own namespace: the test files of a folder are compiled together.
namespace protect_ui_test {

namespace {

// Queued events are handled before the grab, so that pending layout changes are in the picture.
// The PNG goes to protectui_shots under the current directory, replacing one of the same name. The
// tests drop the result, so a failed save does not fail them.
bool shootPage(QWidget* w, const QString& name)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("protectui_shots"));
    QDir().mkpath(dir);
    QApplication::processEvents();
    return w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Counts exact matches only: a pixel whose colour is blended with its neighbours, as antialiasing
// would leave it, is not counted.
int countPixels(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

} // namespace

// Draws twice into one image, first a full curve and then values that a log scale cannot place.
// Both times the image is filled beforehand with a colour the chart was not given, so leftover
// magenta shows what Draw did not cover.
TEST(LogChartDrawing, CurveGridAndOddValuesOffscreen)
{
    CLogChart chart;
    chart.m_crBackground = QColor(255, 255, 255);
    chart.m_crGrid = QColor(192, 192, 192);
    chart.m_crText = QColor(0, 0, 0);
    chart.m_crSeries[0] = QColor(255, 125, 0);
    // Both axes need limits above zero here, since the chart is logarithmic; the second half of
    // the test breaks this rule on purpose.
    chart.m_dXMin = 100.0;
    chart.m_dXMax = 3000.0;
    chart.m_dYMin = 1.0;
    chart.m_dYMax = 300.0;
    for (const auto& p : protect::curvePoints(protect::CurveTable::Single, 0, 1.0))
        chart.AddPoint(0, p.x, p.y);
    chart.AddPoint(5, 1.0, 1.0);   // no such series
    // 479 is the number of curve points alone: the point for series 5 was dropped and did not land
    // in series 0.
    EXPECT_EQ(chart.Series(0).size(), 479u);

    QImage image(400, 600, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        // The block ends the painter before the image is read.
        QPainter p(&image);
        chart.SetClientRect(image.rect());
        chart.Draw(p);
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(countPixels(image, Qt::magenta), 0);
    const int curve = countPixels(image, QColor(255, 125, 0));
    // These two counts are lower bounds that show the curve and the grid were drawn at all; the
    // exact numbers depend on the layout.
    EXPECT_GT(curve, 300);
    EXPECT_GT(countPixels(image, QColor(192, 192, 192)), 1000);
    // Nothing of the curve outside the plot grown by one pixel.
    const protect::PlotRect& plot = chart.PlotRect();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(255, 125, 0)) {
                // The right and bottom edges are exclusive, so one pixel of margin means left - 1
                // to right. With left 50 and right 350, x may run from 49 to 350.
                ASSERT_GE(x, plot.left - 1);
                ASSERT_LE(x, plot.right);
                ASSERT_GE(y, plot.top - 1);
                ASSERT_LE(y, plot.bottom);
            }

    // Non-positive and non-finite values, and limits a log axis cannot
    // take, draw no curve and no stray line.
    chart.ClearSeries();
    const double inf = std::numeric_limits<double>::infinity();
    // The four points fail in different ways: x of zero, x not a number, x infinite, and a good x
    // with a negative y.
    chart.AddPoint(0, 0.0, 1.0);
    chart.AddPoint(0, std::nan(""), 5.0);
    chart.AddPoint(0, inf, 5.0);
    chart.AddPoint(0, 200.0, -3.0);
    // A negative lower limit has no logarithm, so the axis itself is now unusable, in addition to
    // the points.
    chart.m_dYMin = -10.0;
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        chart.Draw(p);
    }
    EXPECT_EQ(countPixels(image, QColor(255, 125, 0)), 0);
    // The background must still be painted over the whole image when no curve can be drawn.
    EXPECT_EQ(countPixels(image, Qt::magenta), 0);
}

// Follows one time overcurrent element through its life on the page: shown after a read,
// calculated, zoomed, panned, changed by a second read, switched to definite time and disabled.
// The steps build on each other, so the chart and scroll state left by one is the start of the
// next.
TEST_F(ProtectViewTest, TovkGroupsShowTheElementCurveAndCalculate)
{
    open(42);
    // Group 2's phase time overcurrent: enabled, IEC normal inverse, TD 1.00.
    const int g2 = 2700 + 1000;
    // Group blocks start at 2700 and lie 1000 apart, so group 2 starts at 3700 and these are 3708
    // to 3711: function, curve, pickup and time dial. The dial is stored in hundredths, 100 for
    // 1.00.
    m_relay.setRegister(std::uint16_t(g2 + 8), 1);
    m_relay.setRegister(std::uint16_t(g2 + 9), 1);
    m_relay.setRegister(std::uint16_t(g2 + 10), 500);
    m_relay.setRegister(std::uint16_t(g2 + 11), 100);
    m_relay.setRegister(std::uint16_t(2700 + 0), 1);   // group 1: IOCR1 enabled
    // The register values reach the document only through this read, so it has to come after them
    // and before the pages are checked.
    ASSERT_TRUE(run(cmd::Read));

    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_EQ(sheet.GetPage(1), &sheet.m_pageProtectGroup);
    ASSERT_TRUE(sheet.SetActivePage(1));
    CProtGroupSheet& groups = sheet.m_pageProtectGroup.m_wndGroupSheet;
    ASSERT_EQ(groups.count(), 4);
    EXPECT_EQ(groups.tabText(0), "SG1");
    EXPECT_EQ(groups.tabText(3), "SG4");

    CProtectPage_TOVK& p1 = groups.Page(0);
    ASSERT_TRUE(p1.HasWindow());
    ASSERT_EQ(p1.m_wndSheet.count(), 13);
    EXPECT_EQ(p1.m_wndSheet.tabText(0), "IOC1(50_1)");
    EXPECT_EQ(p1.m_wndSheet.tabText(2), "TOC(51)");
    EXPECT_EQ(p1.m_wndSheet.tabText(12), "CBF (50BF)");
    EXPECT_EQ(p1.m_wndSheet.GetActiveIndex(), 0);
    // Tab titles follow the Function of the group shown.
    EXPECT_TRUE(p1.m_wndSheet.IsEnabledTab(0));
    EXPECT_EQ(p1.m_wndSheet.tabBar()->tabTextColor(0), QColor(255, 0, 0));
    EXPECT_FALSE(p1.m_wndSheet.IsEnabledTab(2));
    // No curve on an instantaneous element: grey chart, calculator off.
    EXPECT_EQ(p1.m_wndCurve.m_chart.m_crBackground, QColor(200, 200, 200));
    EXPECT_FALSE(p1.Control(2017)->isEnabled());

    ASSERT_TRUE(groups.SetActivePage(1));
    CProtectPage_TOVK& p2 = groups.Page(1);
    ASSERT_TRUE(p2.HasWindow());
    // Group 2 is the reverse of group 1: its time overcurrent is on and its first instantaneous
    // element off, which shows that each group's page colours its tabs from its own record.
    EXPECT_TRUE(p2.m_wndSheet.IsEnabledTab(2));
    EXPECT_FALSE(p2.m_wndSheet.IsEnabledTab(0));
    ASSERT_TRUE(p2.m_wndSheet.SetActivePage(2));
    // The slot is that of the group, index 1 for group 2, and the value tells which element's
    // curve is shown. An element without a curve leaves 0 there.
    EXPECT_EQ(m_doc->m_anCurveCode[1], 1);
    EXPECT_EQ(p2.m_nCurve, 1);    // IEC_NI in the four-group table
    EXPECT_DOUBLE_EQ(p2.m_dTimeDial, 1.0);
    EXPECT_EQ(p2.m_wndCurve.m_chart.Series(0).size(), 479u);
    EXPECT_EQ(p2.m_wndCurve.m_chart.m_crBackground, QColor(255, 255, 255));
    // The label gives the range the calculator accepts, which is why an input of 100 is refused
    // further down.
    EXPECT_EQ(static_cast<QLabel*>(p2.Control(2032))->text(), "(100.1~2000%)");
    EXPECT_EQ(static_cast<QLabel*>(p2.Control(2033))->text(), "Current [%]");
    CElementPage* toc = p2.m_wndSheet.Page("TOCR_TOVK");
    ASSERT_NE(toc, nullptr);
    auto* curve = control<QComboBox>(toc, 1359);
    ASSERT_NE(curve, nullptr);
    // Definite time is entry 0 and kVI entry 13, so the valid indexes run from 0 to 13.
    EXPECT_EQ(curve->count(), 14);
    EXPECT_EQ(curve->itemText(13), "kVI");
    EXPECT_EQ(curve->currentIndex(), 1);
    // Showing the element marked it.
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x1000);

    // The calculator: 200 % at TD 1 gives 10.029 s.
    auto* input = static_cast<QLineEdit*>(p2.Control(2015));
    typeInto(input, "200", curve);
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[1], 200.0);
    // IEC normal inverse gives TD * 0.14 / (M^0.02 - 1). For 200 %, M is 2 and 2^0.02 is 1.01396,
    // so the time is 0.14 / 0.01396 = 10.029 s.
    EXPECT_EQ(static_cast<QLineEdit*>(p2.Control(2016))->text(), "10.029");
    shootPage(m_view.get(), "tovk_curve");
    // Below the accepted range: refused, the input keeps its value.
    m_ui.clearBoxes();
    typeInto(input, "100", curve);
    // The boxes were cleared just before, so the one counted here is the refusal of 100, which
    // lies under the lower limit of 100.1.
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[1], 200.0);
    EXPECT_EQ(input->text(), "200");

    // Zoom on the time axis: 100 -> 50 -> 25, and back in two steps.
    auto* zoomInY = static_cast<QPushButton*>(p2.Control(2011));
    const double fullTop = p2.m_wndCurve.m_chart.m_dYMax;
    // Three clicks, but the page step halves only twice: 100, 50, 25. The third click finds the
    // zoom at its limit and changes nothing.
    for (int i = 0; i < 3; ++i)
        zoomInY->click();
    EXPECT_EQ(p2.m_wndScrollY->pageStep(), 25);
    // Zooming in keeps the top of the time axis where it was, so the lower limit is the one that
    // moves. The tolerance is relative to the value.
    EXPECT_NEAR(p2.m_wndCurve.m_chart.m_dYMax, fullTop, 1e-9 * fullTop);
    EXPECT_LT(p2.m_wndCurve.m_chart.m_dYMin, fullTop);
    // A line down pans towards shorter times; page steps change nothing.
    const double zoomedTop = p2.m_wndCurve.m_chart.m_dYMax;
    // The bar rests at 1 when the full range is shown, as the last check of this block confirms,
    // so one line down takes it to 2.
    p2.m_wndScrollY->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(p2.m_wndScrollY->value(), 2);
    EXPECT_LT(p2.m_wndCurve.m_chart.m_dYMax, zoomedTop);
    p2.m_wndScrollY->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(p2.m_wndScrollY->value(), 2);
    // Two clicks undo the two effective zoom steps, 25 to 50 to 100, and the position returns to 1
    // although the view had been panned to 2.
    static_cast<QPushButton*>(p2.Control(2012))->click();
    static_cast<QPushButton*>(p2.Control(2012))->click();
    EXPECT_EQ(p2.m_wndScrollY->pageStep(), 100);
    EXPECT_EQ(p2.m_wndScrollY->value(), 1);

    // A read while the page is shown: the element and its curve follow the relay.
    m_relay.setRegister(std::uint16_t(g2 + 9), 2);     // IEC_VI
    m_relay.setRegister(std::uint16_t(g2 + 11), 50);   // TD 0.50
    ASSERT_TRUE(run(cmd::Read));
    EXPECT_EQ(curve->currentIndex(), 2);
    EXPECT_EQ(control<QLineEdit>(toc, 2142)->text(), "0.50");
    EXPECT_EQ(p2.m_nCurve, 2);
    EXPECT_DOUBLE_EQ(p2.m_dTimeDial, 0.5);
    // The top of the time axis scales with the dial: 0.50 * 500 = 250.
    EXPECT_DOUBLE_EQ(p2.m_wndCurve.m_chart.m_dYMax, 0.5 * 500.0);

    // Definite time greys the chart and the multiplier row, at once.
    pick(curve, 0);
    // The choice is in the record at once; no write or page change is needed for it.
    EXPECT_EQ(m_doc->m_apInfoProtectionGroup[1]->m_arrTOCR[0].m_nCurve, 0);
    EXPECT_EQ(p2.m_nCurve, 0);
    EXPECT_TRUE(p2.m_wndCurve.m_chart.Series(0).empty());
    // 2142 is the multiplier and 2109 the definite delay. Only one of them applies to a given
    // curve type, so the enabled state swaps between them.
    EXPECT_FALSE(control<QLineEdit>(toc, 2142)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(toc, 2109)->isEnabled());
    // Disabling the element turns its tab black.
    pick(control<QComboBox>(toc, 1322), 0);
    EXPECT_FALSE(p2.m_wndSheet.IsEnabledTab(2));
    EXPECT_EQ(p2.m_wndSheet.tabBar()->tabTextColor(2), QColor(0, 0, 0));
    shootPage(m_view.get(), "tovk_protection");
}

// An index the curve list does not have is shown as definite time but never replaced in the
// record. Showing the page and writing it back must not change the relay's value.
TEST_F(ProtectViewTest, CurveIndexFromTheRelayOutsideTheListMeansDefiniteTime)
{
    open(42);
    m_relay.setRegister(2700 + 8, 1);
    m_relay.setRegister(2700 + 9, 40);   // no such curve
    ASSERT_TRUE(run(cmd::Read));
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(1));
    CProtectPage_TOVK& p1 = sheet.m_pageProtectGroup.m_wndGroupSheet.Page(0);
    ASSERT_TRUE(p1.m_wndSheet.SetActivePage(2));
    EXPECT_EQ(p1.m_nCurve, 0);
    EXPECT_TRUE(p1.m_wndCurve.m_chart.Series(0).empty());
    auto* curve = control<QComboBox>(p1.m_wndSheet.Page("TOCR_TOVK"), 1359);
    // The combo box has no entry for 40, so it shows no selection at all, not entry 0, which would
    // look like a real setting.
    EXPECT_EQ(curve->currentIndex(), -1);
    // The value stays for the next write.
    m_relay.clearRequests();
    // The handler has to be installed before the write, because the write opens the selection
    // dialog modally and goes on only once it is closed. An ASSERT inside it leaves the handler
    // alone, not the test.
    onModal([](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->OkButton()->click();
    });
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_doc->m_apInfoProtectionGroup[0]->m_arrTOCR[0].m_nCurve, 40);
    EXPECT_EQ(m_relay.registerValue(2700 + 9), 40);
}

// Copies group 1 to group 3 in the document while group 3 is on screen, then writes group 3 only
// to the relay.
TEST_F(ProtectViewTest, GroupCopyDialogCopiesAndThePagesShowIt)
{
    open(47);
    const int g1 = 2700;
    m_relay.setRegister(std::uint16_t(g1 + 8), 1);     // TOCR Function
    m_relay.setRegister(std::uint16_t(g1 + 9), 4);     // IEC_LI
    m_relay.setRegister(std::uint16_t(g1 + 10), 100);  // pickup 1.00 A stored (5.00 A shown)
    m_relay.setRegister(std::uint16_t(g1 + 11), 250);  // TD 2.50
    ASSERT_TRUE(run(cmd::Read));
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(1));
    CProtGroupSheet& groups = sheet.m_pageProtectGroup.m_wndGroupSheet;
    ASSERT_TRUE(groups.SetActivePage(2));
    CProtectPage_TOVK& p3 = groups.Page(2);
    ASSERT_TRUE(p3.m_wndSheet.SetActivePage(2));
    // The edit is fetched before the copy, so the later check proves that the very same control
    // was refreshed.
    auto* multiplier = control<QLineEdit>(p3.m_wndSheet.Page("TOCR_TOVK"), 2142);
    // Group 3 is still off here; its tab can turn on only through the copy.
    EXPECT_FALSE(p3.m_wndSheet.IsEnabledTab(2));

    // Opened with show() and not as a blocking dialog, so the test itself can click through it.
    CProtGroupCopy dlg(m_doc.get(), m_view.get());
    dlg.show();
    QTest::mouseClick(dlg.Source(0), Qt::LeftButton);
    // The button index counts from 0 and the title from 1: index 2 is P3.
    QTest::mouseClick(dlg.Destination(2), Qt::LeftButton);
    EXPECT_EQ(dlg.m_strDestination, "P3");
    QTest::mouseClick(dlg.ConfirmButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.m_bCopied);
    EXPECT_TRUE(dlg.isVisible());   // open for another copy
    EXPECT_EQ(m_doc->m_apInfoProtectionGroup[2]->m_arrTOCR[0].m_nCurve, 4);
    // The group's pages show the copy at once.
    EXPECT_EQ(multiplier->text(), "2.50");
    EXPECT_TRUE(p3.m_wndSheet.IsEnabledTab(2));
    EXPECT_EQ(p3.m_nCurve, 4);
    EXPECT_DOUBLE_EQ(p3.m_dTimeDial, 2.5);
    // A successful copy leaves the dialog open, so it is closed by hand before the write opens its
    // own dialog.
    dlg.reject();

    m_relay.clearRequests();
    onModal([](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        // Box ids follow the groups, 8002 for P1 up to 8004 for P3. A click toggles, so this
        // relies on P1 starting out checked and P3 unchecked.
        dlg->Box(8002)->click();   // not P1
        dlg->Box(8004)->click();   // P3
        dlg->OkButton()->click();
    });
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(boxes().contains("Setting Write Success.")) << boxes().join(QLatin1Char('|')).toStdString();
    // Group 3 starts at 4700, so the copied function, curve and dial are expected in 4708, 4709
    // and 4711.
    const int g3 = 2700 + 2000;
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(g3 + 8)), 1);
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(g3 + 9)), 4);
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(g3 + 11)), 250);
}

// With the relay disconnected and no file loaded there is no data to copy from. The dialog then
// reports it in a single box and closes itself, unlike after a successful copy.
TEST_F(ProtectViewTest, GroupCopyWithoutRelayOrFileSaysSo)
{
    open(43);
    // The group tabs are titled by model: P1 here, SG1 on model 42.
    EXPECT_EQ(m_view->m_wndSheet.m_pageProtectGroup.m_wndGroupSheet.tabText(0), "P1");
    m_state.m_bConnected = false;
    CProtGroupCopy dlg(m_doc.get());
    dlg.show();
    QTest::mouseClick(dlg.Source(1), Qt::LeftButton);
    QTest::mouseClick(dlg.ConfirmButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.m_bCopied);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains("Nothing copied"));
}

// Both feeders live in one protection record, with the time overcurrent of feeder 1 at index 0 and
// that of feeder 2 at index 1. Each page must pick its own.
TEST_F(ProtectViewTest, DualFeederPagesShowTheirOwnFeeder)
{
    open(38);
    m_relay.setRegister(2708, 1);   // feeder-1 TOCR Function
    ASSERT_TRUE(run(cmd::Read));
    // The records are set directly, after the read that would overwrite them and before the pages
    // that load them are shown.
    CInfoProtection& g = *m_doc->m_pInfoProtection;
    g.m_arrTOCR[0].m_nFunction = 1;
    g.m_arrTOCR[0].m_nCurve = 0;    // IEEE_MI
    g.m_arrTOCR[1].m_nFunction = 1;
    g.m_arrTOCR[1].m_nCurve = 9;    // outside the dual-feeder list
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_EQ(sheet.GetPage(2), &sheet.m_pageProtect2);
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.m_pageProtect1.m_wndSheet.SetActivePage(2));
    // The page holds an index into the whole curve table, not the one in the record: entry 0 of
    // the dual-feeder list, IEEE_MI, is table entry 18.
    EXPECT_EQ(sheet.m_pageProtect1.m_nCurve, 18);
    EXPECT_EQ(m_doc->m_anCurveCode[0], 1);
    ASSERT_TRUE(sheet.SetActivePage(2));
    CProtectPage& p2 = sheet.m_pageProtect2;
    ASSERT_TRUE(p2.m_wndSheet.SetActivePage(2));
    // Both feeder pages use slot 0, so showing feeder 2 replaces the 1 of feeder 1 with its own
    // code, 10.
    EXPECT_EQ(m_doc->m_anCurveCode[0], 10);
    // Index 9 is outside the list and falls back to table entry 13, which draws no curve points.
    EXPECT_EQ(p2.m_nCurve, 13);
    EXPECT_TRUE(p2.m_wndCurve.m_chart.Series(0).empty());
    shootPage(m_view.get(), "tovb_protection_feeder2");
}

namespace {

// Builds a context without the application. The code and option are set first, because the element
// list is built from the context as it stands at the call.
ModelContext modelOf(int code)
{
    ModelContext ctx;
    ctx.m_nDeviceCode = code;
    ctx.m_strOptionP = QStringLiteral("P0");
    model::BuildProtectionElementList(ctx);
    return ctx;
}

} // namespace

// Goes through device codes 0 to 47 and checks that the tabs match the model's element list in
// order, key and title, and that each tab follows the function of its own record.
TEST(ProtectSheetOfEveryModel, TabsTitlesAndEnabledMap)
{
    for (int code = 0; code < 48; ++code) {
        SCOPED_TRACE(code);
        ModelContext ctx = modelOf(code);
        DocumentState state;
        CKVZSetDoc doc(ctx, state);
        // Four-group models are tested on group index 2, so a sheet that always took the first
        // group would fail.
        const int group = ctx.IsTOVK() ? 2 : 0;
        CProtectSheet sheet(ctx, group, 0);
        sheet.SetDocument(&doc);
        ASSERT_EQ(sheet.count(), ctx.IsVANTE() ? 0 : int(ctx.m_arrProtectionElements.size()));
        CInfoProtection* g = protect::protectionGroup(doc, group);
        for (int i = 0; i < sheet.count(); ++i) {
            const QString key = ctx.m_arrProtectionElements[i];
            EXPECT_EQ(sheet.KeyAt(i), key);
            EXPECT_EQ(sheet.tabText(i), ui::str(protect::elementInfo(key)->title));
            // Checked inside the loop, so a model without tabs may have no group.
            ASSERT_NE(g, nullptr);
            *protect::elementRecord(*g, key).function = i % 2;
        }
        // The functions were set directly in the records, so the sheet has to be told to read them
        // again. Odd tabs are on, even ones off.
        sheet.UpdateEnabledMap(&doc);
        for (int i = 0; i < sheet.count(); ++i) {
            EXPECT_EQ(sheet.IsEnabledTab(i), i % 2 == 1);
            EXPECT_EQ(sheet.tabBar()->tabTextColor(i), i % 2 ? QColor(255, 0, 0) : QColor(0, 0, 0));
        }
        // A Function other than 0 and 1 counts as disabled.
        if (sheet.count() > 0) {
            *protect::elementRecord(*g, ctx.m_arrProtectionElements[0]).function = 2;
            // The first tab was off before, so this shows that 2 is not taken for on merely
            // because it is not zero.
            sheet.UpdateEnabledMap(&doc);
            EXPECT_FALSE(sheet.IsEnabledTab(0));
        }
    }
}

// Two sheets over one document differ only in the feeder passed as the last argument, and each
// must read its own records.
TEST(ProtectSheetOfEveryModel, FeedersKeepTheirOwnEnabledMaps)
{
    ModelContext ctx = modelOf(39);
    DocumentState state;
    CKVZSetDoc doc(ctx, state);
    CInfoProtection& g = *doc.m_pInfoProtection;
    // Each feeder has two instantaneous records, so the first one of feeder 2 is at index 2. The
    // time overcurrent and inrush records have one per feeder, at 0 and 1.
    g.m_arrIOCR[0].m_nFunction = 1;
    g.m_arrIOCR[2].m_nFunction = 0;
    g.m_arrTOCR[0].m_nFunction = 0;
    g.m_arrTOCR[1].m_nFunction = 1;
    g.m_arrINRUSH[0].m_nFunction = 1;
    g.m_arrINRUSH[1].m_nFunction = 1;
    CProtectSheet first(ctx, 0, 0);
    CProtectSheet second(ctx, 0, 1);
    for (CProtectSheet* s : {&first, &second}) {
        s->SetDocument(&doc);
        s->UpdateEnabledMap(&doc);
    }
    const int ioc1 = ctx.IndexOfProtectionElement("IOCR1");
    const int toc = ctx.IndexOfProtectionElement("TOCR");
    const int inrush = ctx.IndexOfProtectionElement("INRUSH");
    EXPECT_TRUE(first.IsEnabledTab(ioc1));
    EXPECT_FALSE(second.IsEnabledTab(ioc1));
    EXPECT_FALSE(first.IsEnabledTab(toc));
    EXPECT_TRUE(second.IsEnabledTab(toc));
    EXPECT_TRUE(first.IsEnabledTab(inrush));
    EXPECT_TRUE(second.IsEnabledTab(inrush));
    // Unknown keys have no page and read as disabled, with the key shown.
    QStringList boxes;
    {
        // The recorder lives only in this block, so the texts are copied out before it goes.
        UiRecorder ui;
        // The unknown key is read into the slot of a tab that was on, which shows that the slot is
        // cleared and not left at its old value.
        first.ReadElementEnabled(ioc1, QStringLiteral("NOPE"), &doc);
        boxes = ui.boxTexts();
    }
    EXPECT_FALSE(first.IsEnabledTab(ioc1));
    EXPECT_EQ(boxes, QStringList{"NOPE"});
    EXPECT_EQ(first.Page("NOPE"), nullptr);
}

} // namespace protect_ui_test
