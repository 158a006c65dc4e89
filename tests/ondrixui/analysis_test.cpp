// Opens a record as a user would: cursors, evaluation, meter view, 87
// analysis, navigation and the CSV export, on the offscreen platform.

#include "ondrix/ui/DiffAnalysisDlg.h"
#include "ondrix/ui/GroupCheckListBox.h"
#include "ondrix/ui/HarmonicListDlg.h"
#include "ondrix/ui/MainFrm.h"
#include "ondrix/ui/MeterView.h"
#include "ondrix/ui/OndrixApp.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"
#include "ondrix/ui/PhasorWnd.h"

#include "common/Numbers.h"
#include "common/SafeSave.h"
#include "common/UserMessages.h"
#include "ondrix/RecordWriter.h"
#include "support/UiRecorder.h"

#include <QAction>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>

using namespace ondrix;

namespace {

// Samples in one cycle. The records hold 8 * N = 512 samples, and positions count from 1, so index
// i in a series is sample i + 1.
constexpr int N = 64;  // 3840 samples per second at 60 Hz

// Builds synthetic records, starts the whole application on them and collects the message boxes it
// raises. A test writes its record into the temporary folder first, then calls start, then drives
// the window, the view and the document directly. The expected values in the tests follow from the
// amplitudes and phases set in record().
class AnalysisTest : public ::testing::Test {
protected:
    // Six currents (two windings) and three voltages, whole cycles; a = 0.01.
    testrec::Record record(const std::string& type) const
    {
        testrec::Record r;
        r.type = type;
        for (const char* n : {"IA1", "IB1", "IC1", "IA2", "IB2", "IC2"})
            r.analog.push_back({.name = n, .a = 0.01});
        for (const char* n : {"VA", "VB", "VC"})
            r.analog.push_back({.name = n, .unit = "V", .a = 0.01});
        r.digital = {"TRIP"};
        for (int i = 0; i < 8 * N; ++i) {
            testrec::Sample s;
            for (int c = 0; c < 9; ++c) {
                // Stored counts; with a = 0.01 the peaks are 100 and 50 for the two windings and
                // 200 for the voltages. A change here also changes the RMS values and CSV lines
                // the tests expect.
                const double peak = c < 3 ? 10000 : c < 6 ? 5000 : 20000;
                // Phases of 0, -120 and -240 degrees, repeated for each set of three, so each set
                // is balanced.
                const double phase = -2 * M_PI * (c % 3) / 3.0;
                s.analog.push_back(std::round(peak * std::cos(2 * M_PI * i / N + phase)));
            }
            // TRIP goes from 0 to 1 at index 256, halfway through the record.
            s.digital = {i >= 4 * N ? 1 : 0};
            // Whole microseconds: a sample lasts 1000000 / 3840 = 260.4, kept as 260. Times taken
            // from the stamps therefore run slightly shorter than times taken from the rate.
            s.timestamp = i * 260;
            r.samples.push_back(s);
        }
        return r;
    }

    // The folders must be set before InitInstance, which gets the record as its start argument, so
    // that start-up works inside the temporary folder. The caller owns the application; as a local
    // of the test it is gone before the fixture removes the folder.
    std::unique_ptr<COndrixApp> start(const QString& record)
    {
        auto app = std::make_unique<COndrixApp>();
        QDir().mkpath(dir.filePath("prog"));
        app->m_strProgramFolder = dir.filePath("prog");
        app->m_strConfigFolder = dir.filePath("config");
        app->InitInstance({record});
        return app;
    }

    QTemporaryDir dir;
    // The texts pile up over the whole test, across several starts as well, until clearBoxes is
    // called. Checks on the count depend on that.
    QStringList boxes() const { return recorder.boxTexts(); }
    UiRecorder recorder;
};

TEST_F(AnalysisTest, CursorsMeterViewAnalysisAndCsv)
{
    testrec::write(dir.filePath("fault"), record("BINARY"));
    auto app = start(dir.filePath("fault.dat"));
    CMainFrame* frame = app->GetMainFrame();
    COndrixDoc* doc = app->GetDocument();
    COndrixView* view = frame->GetView();
    ASSERT_TRUE(doc->m_bRecordShown) << boxes().join('\n').toStdString();
    EXPECT_EQ(frame->windowTitle(), "fault - Ondrix");
    frame->UpdateCommandUI();
    for (int id : {ID_GRAPH, ID_HARMONIC, ID_ANALYSIS_87, ID_MOVE_RIGHT, ID_ZOOM_IN, ID_NEXT_PLAY, ID_FILE_SAVE_EXCEL})
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
    EXPECT_LE(frame->findChild<QToolBar*>("toolbar128")->sizeHint().width(), 1280);
    // The trigger 99.75 ms after the first sample, at 3840 samples per second.
    EXPECT_NEAR(view->m_dTriggerSample, 0.09975 * 3840 + 1, 1e-6);

    // Cursor 1 on a sample past the first cycle, cursor 2 a cycle later.
    const CRect plot = doc->m_frChart.CalcPlotRect();
    // The geometry repeats the view's own mapping with the whole record in the window: start 1,
    // width 512. It turns a wanted sample into the x of a mouse click.
    const nav::Geometry g{plot.left, plot.right, 1, 8 * N};
    const int x1 = nav::XFromPosition(3 * N, g);
    view->OnLButtonDown({x1, plot.top + 5});
    view->OnLButtonUp({x1, plot.top + 5});
    // A click lands on a whole pixel, so the cursor may miss sample 192 by a little. The position
    // is read back and later checks use it instead of 3 * N.
    const double pos1 = doc->m_results.m_dCursor1Sample;
    EXPECT_GT(pos1, 2 * N);
    const int x2 = nav::XFromPosition(4 * N, g);
    view->OnRButtonDown({x2, plot.top + 5});
    view->OnRButtonUp({x2, plot.top + 5});
    // Times are in milliseconds: one sample is 1000 / 3840 = 0.26 ms, so a full cycle of 64
    // samples is 16.67 ms. The actual distance is used because both clicks are rounded to pixels.
    EXPECT_NEAR(doc->m_results.m_dCursor2Time - doc->m_results.m_dCursor1Time, (doc->m_results.m_dCursor2Sample - pos1) * 1000.0 / 3840, 1e-9);

    // RMS of the whole-cycle sines, balanced angles referred to IA1.
    ASSERT_EQ(doc->m_results.m_arrRms.size(), 9u);
    // The RMS of a sine is its peak over the square root of 2: 70.71 and 35.36 for the windings,
    // 141.42 for the voltages.
    EXPECT_NEAR(doc->m_results.m_arrRms[0], 100 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(doc->m_results.m_arrRms[3], 50 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(doc->m_results.m_arrRms[6], 200 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(doc->m_results.m_arrAngle[0], 0.0, 0.05);
    // The phase of -120 degrees is reported as 240, and -240 as 120.
    EXPECT_NEAR(doc->m_results.m_arrAngle[1], 240.0, 0.05);
    EXPECT_NEAR(doc->m_results.m_arrAngle[2], 120.0, 0.05);
    EXPECT_LT(doc->m_results.m_arrThd[0], 0.1);

    // The meter view lists every channel with its value, and draws its phasors.
    CMeterView* meter = frame->findChild<CMeterView*>("meterView");
    ASSERT_NE(meter, nullptr);
    ASSERT_EQ(meter->m_arrRmsText.size(), 9);
    EXPECT_TRUE(meter->m_arrRmsText[0].startsWith("IA1     ")) << meter->m_arrRmsText[0].toStdString();
    EXPECT_TRUE(meter->m_arrRmsText[0].contains("70.71")) << meter->m_arrRmsText[0].toStdString();
    EXPECT_EQ(meter->m_lstMeter->GetGroupCount(), 2);
    // 20 rows: one for each of the two groups and nine channels in both.
    EXPECT_EQ(meter->m_lstMeter->count(), 2 + 2 * 9);
    EXPECT_EQ(meter->m_strT1, num::format("%.03f", doc->m_results.m_dCursor1Time));

    // 87 Analysis: the default DIF_CUR marks the six currents.
    frame->OnCommand(ID_ANALYSIS_87);
    CDiffAnalysisDlg* diff = view->diffAnalysisDialog();
    ASSERT_TRUE(diff->isVisible()) << boxes().join('\n').toStdString();
    EXPECT_EQ(doc->m_results.m_diff.nCurrent, 6);
    EXPECT_EQ(doc->m_results.m_diff.nVoltage, 3);
    EXPECT_EQ(diff->m_listValues->rowCount(), 9);  // six currents and the three voltages
    // The voltages follow the six currents, so the first of them stands in row 6.
    EXPECT_EQ(diff->m_listValues->item(6, 0)->text(), "VA");
    EXPECT_EQ(diff->m_listSequence->rowCount(), 9);
    // Balanced sets: the positive sequence carries all, the negative none.
    EXPECT_NEAR(doc->m_results.m_diff.seqMag[0], 100 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(doc->m_results.m_diff.seqMag[1], 0.0, 0.01);
    EXPECT_EQ(diff->m_wndIdIrPlot->m_nPoints, 1);
    if (const QByteArray png = qgetenv("ONDRIX_TEST_87_PNG"); !png.isEmpty())
        diff->grab().save(QString::fromLocal8Bit(png));
    // Labels name the six currents; legends show their colours, striped for winding 2.
    EXPECT_EQ(diff->m_arrLabels1[3]->text(), "IA2");
    const QImage solid = diff->m_arrLegends1[0]->pixmap().toImage();
    const QImage striped = diff->m_arrLegends1[3]->pixmap().toImage();
    ASSERT_FALSE(solid.isNull());
    EXPECT_EQ(solid.pixelColor(2, 5), QColor(255, 0, 0));
    // Both windings use red for their first phase. Column 2 falls in a white gap of the striped
    // legend and column 0 on its colour, while the solid legend is red at column 2 too.
    EXPECT_EQ(striped.pixelColor(2, 5), QColor(255, 255, 255));
    EXPECT_EQ(striped.pixelColor(0, 5), QColor(255, 0, 0));

    // Harmonic list: one row per channel, the fundamental at 100 %.
    frame->OnCommand(ID_HARMONIC);
    CHarmonicListDlg* harm = view->harmonicDialog();
    ASSERT_TRUE(harm->isVisible());
    EXPECT_EQ(harm->m_lstHarmonic->rowCount(), 9);
    // The blank at the end belongs to the cell text.
    EXPECT_EQ(harm->m_lstHarmonic->item(0, 1)->text(), "100.00 ");
    frame->OnCommand(ID_NEXT_STEP);
    // The step evaluates the channels again and the list still has nine rows, so the old rows are
    // replaced and not added to.
    EXPECT_EQ(harm->m_lstHarmonic->rowCount(), 9);
    EXPECT_DOUBLE_EQ(doc->m_results.m_dCursor1Sample, pos1 + 1);

    // Move keeps each cursor's time.
    const double t1 = doc->m_results.m_dCursor1Time;
    // The zoom has to come first. With the whole record in view the window is already 1..512, and
    // the move to the start would change nothing.
    frame->OnCommand(ID_ZOOM_IN);
    EXPECT_LT(doc->m_frChart.GetWindowWidth(), 8 * N);
    frame->OnCommand(ID_MOVE_FIRST);
    EXPECT_DOUBLE_EQ(doc->m_results.m_dCursor1Time, t1);
    frame->OnCommand(ID_ZOOM_ALL);
    EXPECT_EQ(doc->m_frChart.GetWindowWidth(), 8 * N);

    // CSV export: a header of the nine names and one line per sample.
    view->m_chooseSaveFile = [&] { return dir.filePath("out.csv"); };
    // The command takes its file name from the callback set above, so no dialog waits for a user.
    frame->OnCommand(ID_FILE_SAVE_EXCEL);
    QFile csv(dir.filePath("out.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << boxes().join('\n').toStdString();
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 8 * N + 2);  // the last line end leaves an empty piece
    // The header ends with a comma, the data lines do not.
    EXPECT_EQ(lines[0], "Sampling,time,IA1,IB1,IC1,IA2,IB2,IC2,VA,VB,VC,");
    // The values are stored counts, not scaled ones. For sample 2 the angle is 360 / 64 = 5.625
    // degrees, and 10000 * cos(5.625) rounds to 9952, where the scaled value would be 99.52.
    EXPECT_EQ(lines[2], "2,260,9952,-4127,-5825,4976,-2064,-2912,19904,-8254,-11650");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    // A name typed without an extension is saved as CSV.
    view->m_chooseSaveFile = [&] { return dir.filePath("wave1_export"); };
    frame->OnCommand(ID_FILE_SAVE_EXCEL);
    // The extension is added before anything is written, so no file is left under the bare name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("wave1_export")));
    QFile bare(dir.filePath("wave1_export.csv"));
    ASSERT_TRUE(bare.open(QIODevice::ReadOnly)) << boxes().join('\n').toStdString();
    EXPECT_EQ(bare.readAll().split('\n'), lines);

    // A file that cannot be written is reported.
    EXPECT_FALSE(view->ExportCsv(dir.filePath("no/such/folder/out.csv")));
    // This is the first box of the test; the exports before it raised none.
    EXPECT_EQ(boxes().size(), 1);
}

TEST_F(AnalysisTest, GapsAndAsciiRecords)
{
    // The gap sits at index 2 * 64 + 10 = 138, which is sample 139. The value 99999 marks missing
    // data in an ASCII record.
    testrec::Record r = record("ASCII");
    // A missing value of IB1 in the third cycle.
    r.samples[2 * N + 10].analog[1] = 99999;
    testrec::write(dir.filePath("gap"), r);
    auto app = start(dir.filePath("gap.cfg"));
    CMainFrame* frame = app->GetMainFrame();
    COndrixDoc* doc = app->GetDocument();
    COndrixView* view = frame->GetView();
    ASSERT_TRUE(doc->m_bRecordShown) << boxes().join('\n').toStdString();

    // The gap is not drawn as a value.
    EXPECT_TRUE(std::isnan(doc->m_frChart.GetChart(1)->m_Series[0][size_t(2 * N + 10)]));
    EXPECT_GT(doc->m_frChart.GetChart(1)->m_dYMax, 0.0);
    EXPECT_LT(doc->m_frChart.GetChart(1)->m_dYMax, 1000.0);

    // A cursor whose cycle holds the gap says so; the others are evaluated.
    const CRect plot = doc->m_frChart.CalcPlotRect();
    const nav::Geometry g{plot.left, plot.right, 1, 8 * N};
    // The cycle evaluated lies before the cursor. At about sample 197 it reaches back to about 134
    // and so takes in the gap at 139.
    const int x = nav::XFromPosition(3 * N + 5, g);
    view->OnLButtonDown({x, plot.top + 5});
    view->OnLButtonUp({x, plot.top + 5});
    ASSERT_EQ(doc->m_results.m_eval.channels.size(), 9u);
    EXPECT_EQ(doc->m_results.m_eval.channels[1].status, eval::PhasorStatus::Gap);
    // A gap leaves the channel without an RMS value at all, while the neighbouring channel keeps
    // its 70.71.
    EXPECT_FALSE(eval::HasValue(doc->m_results.m_arrRms[1]));
    EXPECT_NEAR(doc->m_results.m_arrRms[0], 100 / std::sqrt(2.0), 0.01);
    CMeterView* meter = frame->findChild<CMeterView*>("meterView");
    EXPECT_TRUE(meter->m_arrRmsText[1].contains("gap")) << meter->m_arrRmsText[1].toStdString();

    // The export of an ASCII record writes the values as stored.
    ASSERT_TRUE(view->ExportCsv(dir.filePath("ascii.csv"))) << boxes().join('\n').toStdString();
    QFile csv(dir.filePath("ascii.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_EQ(lines[1], "1,0,10000,-5000,-5000,5000,-2500,-2500,20000,-10000,-10000");
    EXPECT_TRUE(lines[2 * N + 11].startsWith(QByteArray::number(2 * N + 11) + "," + QByteArray::number((2 * N + 10) * 260) + ",")) ;
    EXPECT_TRUE(lines[2 * N + 11].contains(",99999,"));
}

// Whether a phasor window shows anything but its grey background and black axes.
bool showsAColour(CPhasorWnd& w)
{
    const QImage image = w.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Grey, black and white have equal red, green and blue, so a single pixel that differs
            // proves that a coloured vector was drawn.
            if (c.red() != c.green() || c.green() != c.blue())
                return true;
        }
    return false;
}

// A channel without a value at the cursor draws no phasor and no label, in the
// meter view and in the 87 analysis; channels with values still draw theirs.
TEST_F(AnalysisTest, PhasorsOnlyForChannelsWithAValue)
{
    // The lists hold slot numbers of the phasor window. In the meter view the voltages take 0 to 2
    // and the currents 16 to 21; the 87 windows show the currents alone, in two sets of three with
    // slot 19 left out between them.
    const struct Case {
        const char* name;
        int samples;   // half a cycle: no full cycle anywhere
        std::vector<int> meter, diff;
    } cases[] = {
        {"half", N / 2, {}, {}},
        {"whole", 8 * N, {0, 1, 2, 16, 17, 18, 19, 20, 21}, {16, 17, 18, 20, 21, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testrec::Record r = record("BINARY");
        // Cuts the record to 32 samples for the first case, half of what an evaluation needs, and
        // leaves the second at its full 512. The record must still open in both.
        r.samples.resize(size_t(c.samples));
        testrec::write(dir.filePath(c.name), r);
        auto app = start(dir.filePath(QString(c.name) + ".dat"));
        CMainFrame* frame = app->GetMainFrame();
        COndrixDoc* doc = app->GetDocument();
        ASSERT_TRUE(doc->m_bRecordShown) << boxes().join('\n').toStdString();
        ASSERT_EQ(doc->m_results.m_eval.channels.size(), 9u);
        const bool values = !c.meter.empty();
        EXPECT_EQ(doc->m_results.m_eval.channels[0].ok(), values);

        CMeterView* meter = frame->findChild<CMeterView*>("meterView");
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->m_arrRmsText[6].contains("no value"), !values) << meter->m_arrRmsText[6].toStdString();
        CPhasorWnd& ph = *meter->m_wndPhasor;
        // A fixed size makes the drawing independent of the layout of the main window.
        ph.resize(240, 240);
        EXPECT_EQ(ph.drawnVectors(), c.meter);
        EXPECT_EQ(showsAColour(ph), values);

        frame->OnCommand(ID_ANALYSIS_87);
        CDiffAnalysisDlg* diff = frame->GetView()->diffAnalysisDialog();
        ASSERT_TRUE(diff->isVisible()) << boxes().join('\n').toStdString();
        for (CPhasorWnd* w : {diff->m_wndPhasorInput, diff->m_wndPhasorComp}) {
            EXPECT_EQ(w->drawnVectors(), c.diff) << w->objectName().toStdString();
            EXPECT_EQ(showsAColour(*w), values);
        }
        (void)diff->m_wndIdIrPlot->grab();
        diff->hide();
    }
}

// Position and time are compared exactly, not within a tolerance: a value a hair below a sample
// would be cut to the sample before it.
TEST_F(AnalysisTest, WindowCommandsKeepTheCursorsSample)
{
    // At 1920 samples per second a position rebuilt from its time falls a hair
    // below some samples; a record timed by its time stamps has no rate at all.
    for (const bool stamps : {false, true}) {
        SCOPED_TRACE(stamps ? "time stamps" : "1920 samples/s");
        testrec::Record r = record("BINARY");
        r.rates = {{stamps ? 0 : 1920, 8 * N}};
        std::string cfg = r.cfg();
        // Turns the number of rates from 1 into 0. The five characters replaced are a line end,
        // the digit and the next line end; the 0, in the search text picks the right place, and
        // the line with the last sample number stays. If the text were not found, replace would
        // throw and the test would fail.
        if (stamps)
            cfg.replace(cfg.find("\r\n1\r\n0,"), 5, "\r\n0\r\n");
        const QString base = dir.filePath(stamps ? "stamps" : "rate");
        testrec::write(base, r);
        // This must follow write, as it replaces the .cfg file that write has just made.
        testrec::writeFile(base + ".cfg", cfg);
        auto app = start(base + ".cfg");
        CMainFrame* frame = app->GetMainFrame();
        COndrixDoc* doc = app->GetDocument();
        COndrixView* view = frame->GetView();
        ASSERT_TRUE(doc->m_bRecordShown) << boxes().join('\n').toStdString();
        ASSERT_EQ(doc->record().m_comtrade.nrates, stamps ? 0 : 1);

        const CRect plot = doc->m_frChart.CalcPlotRect();
        int moved = 0;
        for (int x = plot.left + 1; x < plot.right; x += 2) {
            // The round before left the window zoomed in. Without the reset, the same x would
            // stand for another sample and the scan would not cover the whole record.
            frame->OnCommand(ID_ZOOM_ALL);
            view->OnLButtonDown({x, plot.top + 5});
            view->OnLButtonUp({x, plot.top + 5});
            const double pos = doc->m_results.m_dCursor1Sample;
            const double time = doc->m_results.m_dCursor1Time;
            frame->OnCommand(ID_MOVE_FIRST);
            frame->OnCommand(ID_HARMONIC);
            frame->OnCommand(ID_ZOOM_IN);
            frame->OnCommand(ID_HARMONIC);
            moved += doc->m_results.m_dCursor1Sample != pos || doc->m_results.m_dCursor1Time != time;
            if (doc->m_results.m_dCursor1Sample != pos || doc->m_results.m_dCursor1Time != time)
                ADD_FAILURE() << "x " << x << ": sample " << pos << " -> " << doc->m_results.m_dCursor1Sample << ", time "
                              << time << " -> " << doc->m_results.m_dCursor1Time;
            // Ends the scan at the fourth mismatch, which keeps the output short when a whole
            // range of positions is wrong.
            if (moved > 3)
                break;
            // A step goes on from the cursor's own sample.
            if (pos + 1 < 8 * N && view->cursors().Cursor1().x + 1 <= plot.right) {
                // The condition above leaves out cursors at the end of the record or at the right
                // edge of the plot, where a step has no room.
                frame->OnCommand(ID_NEXT_STEP);
                EXPECT_EQ(doc->m_results.m_dCursor1Sample, pos + 1) << "x " << x;
            }
        }
    }
}

TEST_F(AnalysisTest, PlayStopsAtThePlotEdge)
{
    testrec::write(dir.filePath("play"), record("BINARY"));
    auto app = start(dir.filePath("play.dat"));
    CMainFrame* frame = app->GetMainFrame();
    COndrixView* view = frame->GetView();
    ASSERT_TRUE(app->GetDocument()->m_bRecordShown);
    // With 64 samples per tick the 512 samples are crossed in about eight ticks.
    app->GetDocument()->m_prefs.m_nStep = 64;
    frame->OnCommand(ID_NEXT_PLAY);
    EXPECT_TRUE(view->cursors().PlayingNext());
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->action(ID_NEXT_PLAY)->isChecked());
    // Ticks run without waiting for the timer; each moves cursor 1 by 64 samples.
    const double before = app->GetDocument()->m_results.m_dCursor1Sample;
    view->OnTimer(COndrixView::TimerNext);
    EXPECT_DOUBLE_EQ(app->GetDocument()->m_results.m_dCursor1Sample, before + 64);
    // The limit of 100 only keeps a play that does not stop from looping forever; the check after
    // the loop would then fail.
    for (int i = 0; i < 100 && view->cursors().PlayingNext(); ++i)
        view->OnTimer(COndrixView::TimerNext);
    EXPECT_FALSE(view->cursors().PlayingNext());
    EXPECT_GE(view->cursors().Cursor1().x, app->GetDocument()->m_frChart.CalcPlotRect().right);
    // Reverse play switches forward play off.
    frame->OnCommand(ID_NEXT_PLAY);
    frame->OnCommand(ID_REVERSE_PLAY);
    EXPECT_FALSE(view->cursors().PlayingNext());
    EXPECT_TRUE(view->cursors().PlayingReverse());
    // A move command ends play in either direction.
    frame->OnCommand(ID_MOVE_FIRST);
    EXPECT_FALSE(view->IsPlaying());
}

// Indexes from a file are bounded: a clear message, never a crash.
TEST_F(AnalysisTest, BadIndexesFromFilesAreRefusedClearly)
{
    // Each case changes a good record before it is written; message is a part of the one box text
    // expected when it is opened.
    struct Case {
        const char* name;
        std::function<void(testrec::Record&)> change;
        const char* message;
    } cases[] = {
        {"nolf", [](testrec::Record& r) { r.lf = 0; }, "line frequency 0 Hz"},
        {"digital",
         [](testrec::Record& r) {
             // The channel list and the values of the samples are emptied together, so that the
             // written files still agree with each other.
             r.analog.clear();
             for (auto& s : r.samples)
                 s.analog.clear();
         },
         "no analog channel"},
        {"base",
         [](testrec::Record& r) {
             // Voltages without a numbered name and no current: the reference comes from BaseCh.ini.
             for (auto& a : r.analog)
                 a.unit = "V";
         },
         "reference channel 9"},
    };
    QDir().mkpath(dir.filePath("prog"));
    // Lies in the program folder that start() uses and is there for all three cases. In the last
    // one it names channel 9 for a record with nine analog channels, the first number past 0 to 8.
    testrec::writeFile(QDir(dir.filePath("prog")).filePath("BaseCh.ini"), "[BaseChannel]\r\nBC=9\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder lives for the whole test, so without this the count of one box would
        // include those of earlier cases.
        recorder.clearBoxes();
        testrec::Record r = record("BINARY");
        c.change(r);
        testrec::write(dir.filePath(c.name), r);
        auto app = start(dir.filePath(QString(c.name) + ".dat"));
        COndrixDoc* doc = app->GetDocument();
        ASSERT_TRUE(doc->m_bRecordShown);
        ASSERT_EQ(boxes().size(), 1) << boxes().join('\n').toStdString();
        EXPECT_TRUE(boxes()[0].contains(c.message)) << boxes()[0].toStdString();
        // The cursors and the evaluation still work.
        COndrixView* view = app->GetMainFrame()->GetView();
        view->OnNextStep();
        // One result for each analog channel, which means an empty list for the record without
        // any.
        EXPECT_EQ(doc->m_results.m_arrRms.size(), size_t(doc->record().m_nAnalogChannels));
        EXPECT_TRUE(view->ExportCsv(dir.filePath(QString(c.name) + ".csv")));
    }
}

// A CSV export to a full disk, or onto a FIFO, keeps what was there and says so.
TEST_F(AnalysisTest, CsvExportThatFailsKeepsTheOldFile)
{
    testrec::write(dir.filePath("fault"), record("BINARY"));
    auto app = start(dir.filePath("fault.dat"));
    COndrixView* view = app->GetMainFrame()->GetView();
    const QString csv = dir.filePath("kept.csv");
    QFile old(csv);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    // Closing flushes the three bytes to disk before the export runs, and lets the same object be
    // opened for reading below.
    old.close();
    // Sends the writes to /dev/full, a Linux device that fails each write with the error for a
    // full disk.
    safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
    EXPECT_FALSE(view->ExportCsv(csv));
    // The faults are put back before the pipe is tried, so that the second failure has its own
    // cause.
    safesave::SetTestFaults({});
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains("No space left on device")) << boxes()[0].toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");

    const QString fifo = dir.filePath("pipe.csv");
    // Nothing reads from this pipe, so a plain open for writing would block. The refusal has to
    // come from the type of the file, before it is opened that way.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(view->ExportCsv(fifo));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].contains("not a regular file")) << boxes()[1].toStdString();
    // The pipe has not been replaced by a regular file.
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

} // namespace

TEST_F(AnalysisTest, PrintDrawsTheChartsOnALandscapePage)
{
    testrec::write(dir.filePath("fault"), record("BINARY"));
    auto app = start(dir.filePath("fault.dat"));
    CMainFrame* frame = app->GetMainFrame();
    COndrixView* view = frame->GetView();
    ASSERT_TRUE(app->GetDocument()->m_bRecordShown);
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->action(ID_FILE_PRINT)->isEnabled());
    EXPECT_EQ(frame->action(ID_FILE_PRINT)->shortcut(), QKeySequence(QKeySequence::Print));

    QPrinter printer(QPrinter::HighResolution);
    // PDF output needs no installed printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("fault.pdf");
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view->PrintTo(printer));
    // The test sets no orientation itself, so landscape comes from PrintTo.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // A rough check that the page has content: the signature alone would also match a nearly blank
    // document.
    EXPECT_GT(bytes.size(), 2000);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();

    // A printer that cannot be opened is said so.
    QPrinter broken(QPrinter::HighResolution);
    broken.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output file cannot be created and printing cannot begin.
    broken.setOutputFileName(dir.filePath("missing/folder/x.pdf"));
    EXPECT_FALSE(view->PrintTo(broken));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Cannot print"));
}

TEST_F(AnalysisTest, PrintIsOffWithoutARecord)
{
    auto app = start(QString());
    // The action gets its state in UpdateCommandUI, so this call has to come before the check.
    app->GetMainFrame()->UpdateCommandUI();
    EXPECT_FALSE(app->GetMainFrame()->action(ID_FILE_PRINT)->isEnabled());
}

TEST(PhasorLabels, AShaftShorterThanItsHeadHasNoLabel)
{
    // Voltages of 100 V and currents of a few amperes share one scale: the
    // currents end near the centre, where three labels would cover each other.
    const struct Case {
        // The voltages stay at 100, so current / 100 is the length of a current's arrow beside
        // theirs. At a tenth the label is dropped and at a third it is kept; the limit lies
        // between.
        const char* name;
        double current;
        std::vector<int> labelled;
    } cases[] = {
        {"5 A beside 100 V", 5.0, {0, 1, 2}},
        {"equal", 100.0, {0, 1, 2, 16, 17, 18}},
        {"a tenth", 10.0, {0, 1, 2}},
        {"a third", 33.0, {0, 1, 2, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPhasorWnd w;
        w.resize(240, 240);
        // A group holds four slots: group 0 covers 0 to 3 and group 4 covers 16 to 19.
        w.m_bGroupOn[0] = true;
        w.m_bGroupOn[4] = true;
        for (int k = 0; k < 3; ++k) {
            w.m_Vector[size_t(k)] = {100.0, 120.0 * k, QStringLiteral("V%1").arg(k), true, Qt::SolidLine, 1};
            // The 30 degrees turn each current away from its voltage, so that arrows of equal
            // length do not lie on top of each other.
            w.m_Vector[size_t(16 + k)] = {c.current, 120.0 * k - 30, QStringLiteral("I%1").arg(k), true,
                                          Qt::SolidLine, 1};
        }
        // Fills the fourth slot of both groups with NaN, which stands for no value; neither 3 nor
        // 19 may appear among the labels.
        w.m_Vector[3].dMag = std::nan("");
        w.m_Vector[19].dMag = std::nan("");
        (void)w.grab();
        // Read after the grab, which paints the window without showing it.
        EXPECT_EQ(w.labelledVectors(), c.labelled);
    }
}
