/*
 * Drives the Ondrix main window against small records written into a temporary folder, and
 * compares the window title, status line, charts, commands and saved files with expected values.
 * The fixture writes a default record and collects message box texts. Most tests then point a
 * COndrixApp at the temporary program and configuration folders, call InitInstance with the
 * command line arguments, and read the results from its frame and document. Both folders are set
 * before InitInstance, so that a run works on the temporary files. Where a test checks what
 * closing leaves on disk, the application sits in an inner block and is destroyed before the files
 * are read.
 */
#include "ondrix/ui/MainFrm.h"
#include "ondrix/ui/OndrixApp.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"

#include "common/IniFile.h"
#include "common/UserMessages.h"
#include "ondrix/RecordWriter.h"
#include "support/ListReach.h"
#include "support/UiRecorder.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// GoogleTest builds a new fixture for each test, so a test may overwrite rec.cfg or rec.hdr, or
// add files to the program folder, without disturbing the others.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the program folder is made here; the tests write datfile.ini and the revision
        // history into it. The configuration folder is merely named by config().
        QDir(dir.path()).mkpath("prog");

        // Three phase currents and two digital channels, one never set.
        testrec::Record r;
        // The factor 0.01 turns a raw crest of 10000 into 100.0, the value the chart test looks
        // for.
        r.analog = {{.name = "IA", .a = 0.01}, {.name = "IB", .a = 0.01}, {.name = "IC", .a = 0.01}};
        r.digital = {"TRIP", "Reserve1"};
        r.type = "BINARY";
        // 256 samples at 64 to a cycle give four full cycles.
        for (int i = 0; i < 256; ++i) {
            testrec::Sample s;
            // Each phase lags the one before by a third of a cycle. IA has its first crest at
            // sample 16, where 16 / 64 is a quarter cycle and the sine is 1.
            for (int p = 0; p < 3; ++p)
                s.analog.push_back(std::round(10000 * std::sin(2 * M_PI * (i / 64.0 - p / 3.0))));
            // TRIP is set from sample 128 on, the second half of the record, and Reserve1 stays 0
            // throughout. The chart test relies on this difference to see one digital chart shown
            // and the other hidden.
            s.digital = {i >= 128 ? 1 : 0, 0};
            s.timestamp = i * 260;
            r.samples.push_back(s);
        }
        testrec::write(dir.filePath("rec"), r);
    }

    QString prog() const { return dir.filePath("prog"); }
    QString config() const { return dir.filePath("config"); }

    // Declared before the recorder and so destroyed after it; its destructor removes the folder
    // with the files the test left there.
    QTemporaryDir dir;
    QStringList boxes() const { return recorder.boxTexts(); }
    // Lives as long as the fixture, so box texts add up over a whole test, across several
    // applications or dialogs. A check for an exact number of boxes therefore counts from the
    // start of the test.
    UiRecorder recorder;
};

// The frame and its view need no program object: the record line reaches the
// status bar from the view.
TEST_F(ProgramTest, FrameWithoutProgramShowsTheRecordLine)
{
    // Declared before the frame that holds its address, so the document is destroyed last.
    COndrixDoc doc;
    doc.m_strProgramFolder = doc.m_strSystemFolder = prog();
    doc.m_strConfigFolder = config();
    CMainFrame frame(&doc);
    EXPECT_TRUE(frame.statusPaneText().startsWith("File not loading!"));
    ASSERT_TRUE(frame.GetView()->OpenRecordFile(dir.filePath("rec.cfg"))) << boxes().join('\n').toStdString();
    // SetUp gives the record no trigger time, so the time expected here is the default of
    // testrec::Record.
    EXPECT_EQ(frame.statusPaneText(), "File Name : rec, Trigger Time : 2023/02/01 10:11:12.100250");
}

// Follows one whole session: start with a path, look at the window, change the step, close, then
// read the files. The header written first holds 0,0,0 for the analog channels and must end as
// 1,1,1, which shows that the old values were not carried over.
TEST_F(ProgramTest, CommandLineRecordIsShownOnCharts)
{
    // A preference file that Ondrix wrote earlier goes, so the record starts with defaults.
    testrec::writeFile(dir.filePath("rec.hdr"), "[Preference]\r\nAnalog Channel=0,0,0\r\n");
    {
        // The block ends the application's life before the checks on rec.hdr and
        // SetUserConfig.ini, because those files are written on closing.
        COndrixApp app;
        app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
        ASSERT_TRUE(app.InitInstance({dir.filePath("rec.cfg")}));
        CMainFrame* frame = app.GetMainFrame();
        COndrixDoc* doc = app.GetDocument();
        ASSERT_TRUE(doc->m_bRecordShown) << boxes().join('\n').toStdString();
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(frame->windowTitle(), "rec - Ondrix");
        EXPECT_EQ(frame->statusPaneText(), "File Name : rec, Trigger Time : 2023/02/01 10:11:12.100250");

        const CGlyndtChart& charts = doc->m_frChart;
        // One chart for each channel, analog first: 0 to 2 are IA, IB and IC, 3 is TRIP and 4 is
        // Reserve1. The indexes below depend on this order.
        ASSERT_EQ(charts.GetChartCount(), 5);
        const CMLineChart& ia = *charts.GetChart(0);
        EXPECT_EQ(ia.m_strYTitle, "IA");
        EXPECT_TRUE(ia.m_bVisible);
        EXPECT_EQ(ia.m_crSeries[0], RGB(255, 0, 0));
        EXPECT_DOUBLE_EQ(ia.GetPositionData(16, 0), 100.0);  // 10000 x 0.01 at the crest
        // The axis reaches a fifth beyond the crest: 100 x 1.2 = 120, and the same below zero.
        EXPECT_DOUBLE_EQ(ia.m_dYMax, 120.0);
        EXPECT_DOUBLE_EQ(ia.m_dYMin, -120.0);
        EXPECT_EQ(charts.GetChart(1)->m_crSeries[0], RGB(255, 255, 0));
        EXPECT_TRUE(charts.GetChart(3)->m_bVisible);   // TRIP is set in some samples
        EXPECT_TRUE(charts.GetChart(3)->m_bStepMode);
        EXPECT_FALSE(charts.GetChart(4)->m_bVisible);  // Reserve1 never is
        // With chart 4 hidden, chart 3 is the lowest visible one; it carries the x labels and IA
        // at the top does not.
        EXPECT_TRUE(charts.GetChart(3)->m_nFlags & CMLineChart::FlagXLabels);
        EXPECT_FALSE(ia.m_nFlags & CMLineChart::FlagXLabels);
        // The window counts samples from 1, so 1 to 256 is the whole record.
        EXPECT_EQ(charts.m_nWindowStart, 1);
        EXPECT_EQ(charts.m_nWindowEnd, 256);

        EXPECT_TRUE(frame->stepCombo()->isEnabled());
        EXPECT_TRUE(frame->action(ID_ZOOM_IN)->isEnabled());

        // The IA trace is drawn in red inside its band.
        const QImage image = frame->GetView()->grabStack();
        // Setting ONDRIX_TEST_PNG to a file name saves a picture of the frame for looking at; the
        // checks do not depend on it.
        if (const QByteArray png = qgetenv("ONDRIX_TEST_PNG"); !png.isEmpty())
            frame->grab().save(QString::fromLocal8Bit(png));
        const CRect band = ia.m_rectChart;
        int red = 0;
        // Right and bottom are exclusive. Only pixels of exactly (255, 0, 0) count, so pixels
        // blended at the edge of a line are left out of the sum.
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x)
                red += image.pixelColor(x, y) == QColor(255, 0, 0);
        EXPECT_GT(red, 100);

        // Setting the index from code does not make a QComboBox emit activated, which is kept for
        // a user's choice, so the signal is sent by hand. Entry 4 stands for a step of 16.
        frame->stepCombo()->setCurrentIndex(4);
        emit frame->stepCombo()->activated(4);
        EXPECT_EQ(doc->m_prefs.m_nStep, 16);
        // SelectStep goes the other way, from a step to its entry: 64 selects entry 6, while 5
        // selects entry 0.
        frame->SelectStep(5);
        EXPECT_EQ(frame->stepCombo()->currentIndex(), 0);
        frame->SelectStep(64);
        EXPECT_EQ(frame->stepCombo()->currentIndex(), 6);
    }
    // Closing wrote the record's preferences and the user configuration.
    EXPECT_EQ(IniFile(dir.filePath("rec.hdr")).getString("Preference", "Analog Channel"), "1,1,1");
    // The saved step is the 16 chosen through the activated signal; the later SelectStep calls
    // moved the combo box but not the preference.
    EXPECT_EQ(IniFile(dir.filePath("rec.hdr")).getString("Preference", "SAMPLE RATE"), "16");
    // The numbers agree with the record: five channels, three of them analog and two digital.
    EXPECT_EQ(IniFile(QDir(config()).filePath("SetUserConfig.ini")).getString("CHANNEL", "CH"), "5,3,2");
    EXPECT_FALSE(QFile::exists(QDir(prog()).filePath("SetUserConfig.ini")));  // the program's folder stays as it is
}

TEST_F(ProgramTest, ChartStackFitsItsView)
{
    // Nine analog and two digital charts: each band's extra pixel used to push
    // the bottom axis under the view's edge and bring up a scroll bar.
    testrec::Record r;
    for (const char* n : {"IA", "IB", "IC", "IN", "VA", "VB", "VC", "VN", "I0"})
        r.analog.push_back({.name = n, .a = 0.01});
    r.digital = {"TRIP", "CLOSE"};
    for (int i = 0; i < 512; ++i) {
        testrec::Sample s;
        for (int c = 0; c < 9; ++c)
            s.analog.push_back(std::round(10000 * std::sin(2 * M_PI * (i / 64.0 - c / 3.0))));
        // Both digital channels are set in some samples. A channel that is never set gets a hidden
        // chart, and the checks below need the last chart to be visible.
        s.digital = {i >= 128 ? 1 : 0, i >= 256 ? 1 : 0};
        s.timestamp = i * 260;
        r.samples.push_back(s);
    }
    testrec::write(dir.filePath("nine"), r);
    COndrixApp app;
    app.m_strProgramFolder = prog();
    app.m_strConfigFolder = config();
    ASSERT_TRUE(app.InitInstance({dir.filePath("nine.cfg")}));
    CMainFrame* frame = app.GetMainFrame();
    COndrixView* view = frame->GetView();
    ASSERT_EQ(app.GetDocument()->m_frChart.GetChartCount(), 11);
    // The sizes go up and then down again, so the stack has to shrink with the window as well as
    // grow.
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        // A maximised window would not take the new size, so it is put back to normal first.
        frame->showNormal();
        frame->resize(size);
        // Lets the pending resize and layout events run; before that the chart rectangles may
        // still belong to the previous size.
        QApplication::processEvents();
        const CGlyndtChart& charts = app.GetDocument()->m_frChart;
        const CMLineChart& last = *charts.GetChart(charts.GetChartCount() - 1);
        EXPECT_LE(last.m_rectChart.bottom, view->viewport()->height());
        // The last band has to end within 12 pixels of the view's lower edge: in a view 600 high,
        // anywhere from 588 to 600.
        EXPECT_GE(last.m_rectChart.bottom, view->viewport()->height() - 12);  // and takes the height
        EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(ProgramTest, HandOverFileAndForeignHeader)
{
    const std::string header = "Recorded at substation North.\r\n";
    testrec::writeFile(dir.filePath("rec.hdr"), header);
    // The whole content of datfile.ini is the path itself, without sections or keys.
    testrec::writeFile(QDir(prog()).filePath("datfile.ini"), dir.filePath("rec.dat").toStdString());
    {
        COndrixApp app;
        app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
        app.InitInstance({dir.filePath("missing.dat")});
        EXPECT_TRUE(app.GetDocument()->m_bRecordShown);
        EXPECT_EQ(app.GetDocument()->record().m_strRecordName, "rec");
    }
    // Opened without the Text flag, so the carriage return is compared too.
    QFile f(dir.filePath("rec.hdr"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), header);
}

// Every command of the menus and the toolbar as the idle update leaves it,
// with and without a record: offered exactly when something runs it. The
// navigation, zoom, play, display, preference and export commands have no
// handler yet and stay disabled.
TEST_F(ProgramTest, EveryCommandIsOfferedExactlyWhenItRuns)
{
    // The state expected of one command: "empty" with no record open, "record" with one shown.
    struct Row {
        int id;
        bool empty;
        bool record;
    };
    // Every command that acts on a record is live exactly while one is shown.
    const Row rows[] = {
        {ID_FILE_OPEN, true, true},           {ID_FILE_SAVE_EXCEL, false, true},
        {ID_APP_EXIT, true, true},            {ID_GRAPH, false, true},
        {ID_HARMONIC, false, true},           {ID_ANALYSIS_87, false, true},
        {ID_BUTTON_32803, false, false},      {ID_MOVE_FIRST, false, true},
        {ID_MOVE_DOUBLE_LEFT, false, true},   {ID_MOVE_LEFT, false, true},
        {ID_MOVE_RIGHT, false, true},         {ID_MOVE_DOUBLE_RIGHT, false, true},
        {ID_MOVE_END, false, true},           {ID_ZOOM_IN, false, true},
        {ID_ZOOM_OUT, false, true},           {ID_ZOOM_ALL, false, true},
        {ID_REVERSE_PLAY, false, true},       {ID_REVERSE_STEP, false, true},
        {ID_NEXT_STEP, false, true},          {ID_NEXT_PLAY, false, true},
        {ID_STEP_COMBO, false, true},         {ID_PREFERENCE_BUTTON, false, true},
        {ID_SIGNAL_DROPDOWN, false, true},    {ID_MENU_ONE_SIGNAL, false, true},
        {ID_MENU_GROUP_SIGNAL, false, true},  {ID_SORT_ONE_SIGNAL, false, true},
        {ID_SORT_GROUP_SIGNAL, false, true},  {ID_PREFERENCE, false, true},
        {ID_APP_ABOUT, true, true},           {ID_REVISION_HISTORY, true, true},
    };
    // Each pass builds its own application, so no command state carries over from the pass without
    // a record.
    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "record shown" : "no record");
        COndrixApp app;
        app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
        app.InitInstance(withRecord ? QStringList{dir.filePath("rec.cfg")} : QStringList{});
        ASSERT_EQ(app.GetDocument()->m_bRecordShown != 0, withRecord);
        CMainFrame* frame = app.GetMainFrame();
        // Called directly, so the states read below do not wait for the event loop to become idle.
        frame->UpdateCommandUI();

        // Menu items and buttons by command; widgets by what they stand for.
        std::multimap<int, bool> shown;
        // Held in a std::function so that the lambda can call itself for submenus. An entry that
        // opens a submenu is not recorded, only the commands inside it. The multimap keeps a
        // command found in both a menu and the toolbar as separate entries, and each is checked.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                if (a->menu())
                    walk(a->menu()->actions());
                else if (!a->isSeparator())
                    shown.emplace(a->data().toInt(), a->isEnabled());
            }
        };
        walk(frame->menuBar()->actions());
        QToolBar* toolbar = frame->findChild<QToolBar*>("toolbar128");
        ASSERT_NE(toolbar, nullptr);
        for (QAction* a : toolbar->actions()) {
            if (a->isSeparator())
                continue;
            // For a widget on the toolbar the command does not come from the action that holds it:
            // the combo box is matched by pointer, and a tool button gives the number of its
            // default action. The enabled state is read from the widget itself, and a button's
            // drop-down menu is walked like the others.
            if (qobject_cast<QWidgetAction*>(a)) {
                QWidget* w = toolbar->widgetForAction(a);
                if (w == frame->stepCombo()) {
                    shown.emplace(ID_STEP_COMBO, w->isEnabled());
                } else if (auto* button = qobject_cast<QToolButton*>(w)) {
                    shown.emplace(button->defaultAction()->data().toInt(), button->isEnabled());
                    walk(button->menu()->actions());
                } else {
                    ADD_FAILURE() << "a widget of no command on the toolbar";
                }
                continue;
            }
            shown.emplace(a->data().toInt(), a->isEnabled());
        }
        // The table and the window are compared both ways: here each row must be found in the
        // window, and in the next loop each command found must have a row.
        for (const Row& r : rows)
            EXPECT_TRUE(shown.count(r.id)) << "command " << r.id << " is in no menu or toolbar";
        for (const auto& [id, enabled] : shown) {
            // The capture is written id = id because a structured binding cannot be captured by
            // its plain name before C++20.
            const Row* row = std::find_if(std::begin(rows), std::end(rows), [id = id](const Row& r) { return r.id == id; });
            if (row == std::end(rows)) {
                ADD_FAILURE() << "command " << id << " is missing from the table";
                // Without a match the pointer is one past the table's end and must not be read.
                continue;
            }
            EXPECT_EQ(enabled, withRecord ? row->record : row->empty) << "command " << id;
        }
        // A command without a handler does nothing when it is run anyway.
        EXPECT_FALSE(frame->OnCommand(ID_BUTTON_32803));
        // This command has no row in the table, so the loop above would report it if a menu or the
        // toolbar offered it; OnCommand must still turn it down.
        EXPECT_FALSE(frame->OnCommand(ID_FILE_NEW));
    }
}

// The trigger time of the record line: date and time fields at their full
// width, the fraction of the second with the digits the file gives it and
// at least three.
TEST_F(ProgramTest, TriggerTimeShowsEveryFieldAtItsWidth)
{
    // The file gives day/month/year and the line shows year/month/day, so 05/03/2024 becomes
    // 2024/03/05. A fraction is filled with zeros up to three digits, .5 to .500 and none to .000,
    // while longer ones keep their six digits. The case 23:59:59.999999 would roll into the next
    // year if the fraction were rounded.
    const struct {
        const char* trigger;
        const char* shown;
    } cases[] = {
        {"05/03/2024,11:27:09.844", "2024/03/05 11:27:09.844"},
        {"05/03/2024,11:27:09.044", "2024/03/05 11:27:09.044"},
        {"31/12/2023,23:59:59.999999", "2023/12/31 23:59:59.999999"},
        {"01/02/2023,01:02:03.000500", "2023/02/01 01:02:03.000500"},
        {"01/02/2023,10:11:12.5", "2023/02/01 10:11:12.500"},
        {"01/02/2023,00:00:00", "2023/02/01 00:00:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        testrec::Record r;
        r.analog = {{.name = "IA"}};
        r.trigger = c.trigger;
        for (int i = 0; i < 8; ++i)
            r.samples.push_back({.timestamp = i * 260, .analog = {double(i)}, .digital = {}});
        // Each round writes over the files of the one before, whose application has already been
        // destroyed.
        testrec::write(dir.filePath("time"), r);
        COndrixApp app;
        app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
        app.InitInstance({dir.filePath("time.cfg")});
        ASSERT_TRUE(app.GetDocument()->m_bRecordShown) << boxes().join('\n').toStdString();
        EXPECT_EQ(app.GetMainFrame()->statusPaneText(),
                  QStringLiteral("File Name : time, Trigger Time : %1").arg(QLatin1String(c.shown)));
    }
}

// datfile.ini names a readable record here too, but with no argument it must not be opened. That
// is the difference from the hand-over test, where an argument is given.
TEST_F(ProgramTest, StartsEmptyWithoutRecord)
{
    testrec::writeFile(QDir(prog()).filePath("datfile.ini"), dir.filePath("rec.dat").toStdString());
    {
        COndrixApp app;
        app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
        app.InitInstance({});
        EXPECT_FALSE(app.GetDocument()->m_bRecordShown);
        EXPECT_TRUE(app.GetMainFrame()->statusPaneText().startsWith("File not loading!"));
        EXPECT_FALSE(app.GetMainFrame()->action(ID_PREFERENCE_BUTTON)->isEnabled());
        // Without a record the chart stack still holds a single chart.
        EXPECT_EQ(app.GetDocument()->m_frChart.GetChartCount(), 1);
    }
    // Checked after the application is gone: closing with no record open must not create a header
    // for the record that datfile.ini names.
    EXPECT_FALSE(QFile::exists(dir.filePath("rec.hdr")));
    EXPECT_TRUE(boxes().isEmpty());

    // A record that cannot be read says why and leaves the window empty.
    testrec::writeFile(dir.filePath("rec.cfg"), "BROKEN\r\n");
    COndrixApp app;
    app.m_strProgramFolder = prog();
        app.m_strConfigFolder = config();
    app.InitInstance({dir.filePath("rec.cfg")});
    EXPECT_FALSE(app.GetDocument()->m_bRecordShown);
    // An assertion rather than an expectation, because the next line reads the first text. The
    // recorder has run since the start of the test, so this also shows that only the unreadable
    // record raised a box.
    ASSERT_EQ(boxes().size(), 1);
    // The file ends after its single line, so the channel counts are the first thing the reader
    // misses.
    EXPECT_TRUE(boxes()[0].contains("ends before the channel counts"));
}

TEST_F(ProgramTest, RevisionHistory)
{
    // Nothing has written the history file yet, so the dialog must refuse to start and put the
    // path it looked for in a message box.
    CRevisionHistoryDlg missing(prog());
    EXPECT_FALSE(missing.OnInitDialog());
    EXPECT_EQ(boxes(), QStringList{QDir(prog()).filePath("Ondrix RevisionHistory.txt")});

    testrec::writeFile(QDir(prog()).filePath("Ondrix RevisionHistory.txt"), "1.1.6 first\r\n1.1.5 second\r\n");
    CRevisionHistoryDlg dlg(prog());
    ASSERT_TRUE(dlg.OnInitDialog());
    // The line end after the last entry must not produce a third, empty row.
    ASSERT_EQ(dlg.list()->rowCount(), 2);
    EXPECT_EQ(dlg.list()->item(1, 0)->text(), "1.1.5 second");

    // A line longer than the dialog is cut neither at the dialog's edge nor at the column's.
    QByteArray longLine = "1.1.4";
    // Each turn adds 16 characters to the first 5, so the loop stops at 5 + 16 x 16 = 261.
    while (longLine.size() < 250)
        longLine += " fixed the meter";
    testrec::writeFile(QDir(prog()).filePath("Ondrix RevisionHistory.txt"), ("1.1.6 first\r\n" + longLine + "\r\n").toStdString());
    CRevisionHistoryDlg wide(prog());
    ASSERT_TRUE(wide.OnInitDialog());
    wide.show();
    // Runs the layout of the shown dialog, so that the widths measured below are the real ones.
    QApplication::processEvents();
    ASSERT_EQ(wide.list()->rowCount(), 2);
    // Makes sure the line really is wider than the dialog; if it fitted, the checks for reaching
    // its end would prove nothing.
    EXPECT_LT(wide.width(), QFontMetrics(wide.list()->font()).horizontalAdvance(QString::fromLatin1(longLine)));
    EXPECT_TRUE(kvztest::wholeLineReachable(*wide.list(), 0));
    EXPECT_TRUE(kvztest::wholeLineReachable(*wide.list(), 1));

    // The build puts the program's own history beside it.
    CRevisionHistoryDlg shipped(QString::fromUtf8(ONDRIX_PROGRAM_DIR));
    // This dialog reads from the folder that ONDRIX_PROGRAM_DIR names instead of the temporary
    // one. Only the heading and a minimum number of rows are checked, so the history can grow
    // without a change here.
    ASSERT_TRUE(shipped.OnInitDialog());
    EXPECT_GT(shipped.list()->rowCount(), 2);
    EXPECT_EQ(shipped.list()->item(0, 0)->text(), "Ondrix revision history");
}

} // namespace
