// The grouped check list box, the phasor window, the Id/Ir plot and the
// Preference, SETTING and Graph Select dialogs, driven without a display.

#include "ondrix/ui/DiffAnalysisDlg.h"
#include "ondrix/ui/GraphSelectDlg.h"
#include "ondrix/ui/GroupCheckListBox.h"
#include "ondrix/ui/MainFrm.h"
#include "ondrix/ui/OndrixApp.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"
#include "ondrix/ui/PhasorWnd.h"
#include "ondrix/ui/PreferenceDlg.h"
#include "ondrix/ui/SettingDlg.h"

#include "common/IniFile.h"
#include "common/UserMessages.h"
#include "ondrix/RecordWriter.h"
#include "support/UiRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Box = CGroupCheckListBox;

QStringList rows(const Box& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.item(i)->text();
    return out;
}

TEST(GroupCheckListBox, GroupsItemsAndRows)
{
    Box box;
    box.resize(200, 300);
    EXPECT_EQ(box.AddGroup(nullptr, 0), Box::E_POINTER_);
    EXPECT_EQ(box.AddGroup(QString(), 0), Box::E_INVALIDARG_);
    EXPECT_EQ(box.AddGroup("RMS", 0), Box::S_OK_);
    EXPECT_EQ(box.AddGroup("RMS", 0), Box::E_INVALIDARG_);
    EXPECT_EQ(box.AddGroup("rms", 0), Box::S_OK_);  // names are case-sensitive

    // An item of a missing group creates it, collapsed, in the mixed state.
    EXPECT_EQ(box.AddItem("THD", "a", 1, 0), 0);
    ASSERT_NE(box.FindGroup("THD"), nullptr);
    EXPECT_EQ(box.FindGroup("THD")->nCheck, 2);
    EXPECT_EQ(rows(box), QStringList({"RMS", "rms", "THD"}));
    EXPECT_EQ(box.AddItem("THD", "b", 1, 0), 1);
    // Expanding the last header appends its items.
    EXPECT_EQ(box.ExpandGroup("THD", true), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"RMS", "rms", "THD", "a", "b"}));
    box.AddItem("RMS", "x", 0, 0);
    box.ExpandGroup("RMS", true);
    box.AddItem("RMS", "y", 1, 0);  // an expanded group shows a new item at once
    EXPECT_EQ(rows(box), QStringList({"RMS", "x", "y", "rms", "THD", "a", "b"}));
    EXPECT_EQ(box.FindGroup("THD")->nIndex, 4);

    // Removing a group removes its rows and moves the headers below up.
    EXPECT_EQ(box.RemoveGroup("RMS"), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"rms", "THD", "a", "b"}));
    EXPECT_EQ(box.FindGroup("THD")->nIndex, 1);
    EXPECT_EQ(box.RemoveGroup("RMS"), Box::E_INVALIDARG_);
    EXPECT_EQ(box.ExpandGroup("none", true), Box::E_INVALIDARG_);

    EXPECT_EQ(box.GetItemCheck("THD", 2), Box::E_INVALIDARG_);
    EXPECT_EQ(box.GetItemCheck("none", 0), -1);
    EXPECT_EQ(box.GetGroupName(1, false), "rms");  // byte order: upper case first
    EXPECT_EQ(box.GetGroupName(3, true), "THD");
    EXPECT_EQ(box.GetGroupName(9, false), QString());
}

TEST(GroupCheckListBox, SortStyleOrdersGroupsAndItemsByName)
{
    Box box;
    box.resize(200, 300);
    box.SetSortStyle(true);
    // Every row's group and item agree with its text, and each header's row is its own.
    auto consistent = [&box] {
        for (int r = 0; r < box.count(); ++r) {
            const Box::GROUPINFO* g = box.GroupOfRow(r);
            ASSERT_NE(g, nullptr) << r;
            if (g->nIndex == r)
                EXPECT_EQ(box.FindGroup(box.item(r)->text()), g) << r;
            else
                EXPECT_EQ(box.ItemOfRow(r)->strText, box.item(r)->text()) << r;
        }
    };
    for (const char* name : {"Voltage", "current", "Digital"})
        EXPECT_EQ(box.AddGroup(name, 0), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"current", "Digital", "Voltage"}));
    EXPECT_EQ(box.AddItem("current", "IC", 1, 0), 0);
    EXPECT_EQ(box.AddItem("current", "ia", 0, 0), 0);
    EXPECT_EQ(box.AddItem("current", "IB", 1, 0), 1);
    box.ExpandAll();
    EXPECT_EQ(rows(box), QStringList({"current", "ia", "IB", "IC", "Digital", "Voltage"}));
    EXPECT_EQ(box.GetItemCheck("current", 0), 0);
    EXPECT_EQ(box.GetItemCheck("current", 2), 1);

    // A new group goes before the first header that sorts after it; the rest move down.
    EXPECT_EQ(box.AddGroup("Analog", 0), Box::S_OK_);
    EXPECT_EQ(box.AddItem("current", "IN", 0, 0), 3);  // shown at once: the group is expanded
    EXPECT_EQ(box.AddGroup("zero", 0), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"Analog", "current", "ia", "IB", "IC", "IN", "Digital", "Voltage", "zero"}));
    EXPECT_EQ(box.FindGroup("Digital")->nIndex, 6);
    EXPECT_EQ(box.FindGroup("zero")->nIndex, 8);
    consistent();

    EXPECT_EQ(box.ExpandGroup("current", false), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"Analog", "current", "Digital", "Voltage", "zero"}));
    EXPECT_EQ(box.RemoveGroup("Analog"), Box::S_OK_);
    EXPECT_EQ(box.AddGroup("Bus", 0), Box::S_OK_);
    EXPECT_EQ(rows(box), QStringList({"Bus", "current", "Digital", "Voltage", "zero"}));
    consistent();
}

TEST(GroupCheckListBox, DerivedStatesClicksAndKeys)
{
    struct Case {
        std::vector<int> items;
        int state;
    } cases[] = {{{1, 1, 0}, 2}, {{1, 1}, 1}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        Box box;
        for (int s : c.items)
            box.AddItem("G", "i", s, 0);
        EXPECT_EQ(box.GetGroupCheck("G"), c.state);
    }

    Box box;
    box.resize(240, 300);
    box.show();
    box.AddGroup("Analog", 2);
    for (int s : {1, 0, 1})
        box.AddItem("Analog", "ch", s, 0);
    box.ShowGroupChecks(true);
    box.ShowItemChecks(true);
    box.ExpandAll();
    // The group check box of a mixed group checks the group and all its items.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.GroupCheckRect(0).center());
    EXPECT_EQ(box.GetGroupCheck("Analog"), 1);
    EXPECT_EQ(box.GetItemCheck("Analog", 1), 1);
    // The space bar on an item toggles it and the header follows.
    box.setCurrentRow(2);  // the second item
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&box, &space);
    EXPECT_EQ(box.GetItemCheck("Analog", 1), 0);
    EXPECT_EQ(box.FindGroup("Analog")->nCheck, 2);
    // A click in a header's box collapses the group.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.BoxRect(0).center());
    EXPECT_EQ(box.count(), 1);

    // With colour boxes(), a click only selects the row.
    Box meter;
    meter.resize(240, 300);
    meter.show();
    meter.AddItem("RMS", "IA", 2, RGB(255, 0, 0));
    meter.ShowColorBoxes(true);
    meter.ExpandAll();
    QTest::mouseClick(meter.viewport(), Qt::LeftButton, {}, meter.BoxRect(1).center());
    EXPECT_EQ(meter.currentRow(), 1);
    EXPECT_EQ(meter.GetItemCheck("RMS", 0), 2);
}

TEST(PhasorWnd, Geometry)
{
    CPhasorWnd w;
    w.resize(200, 150);
    w.m_bGroupOn[0] = true;
    w.m_Vector[0].dMag = 2.0;
    w.m_Vector[1].dMag = 4.0;
    (void)w.grab();
    EXPECT_EQ(w.m_ptCenter, QPoint(100, 100));  // square of the larger side, clipped
    EXPECT_DOUBLE_EQ(w.m_dMaxMag, 4.0);
    CPhasorWnd::PHASORVECTOR v;
    v.dAngle = 90;
    v.dMag = 4.0;
    w.m_dScale = 0.9;
    EXPECT_EQ(w.VectorTip(v), QPoint(100, 100 - 90));
}

TEST(IdIrPlot, ScalesAndCapacity)
{
    CIdIrPlotWnd plot;
    plot.SetCharacteristic(0.25, 4.56, 40, 40, 11.25, {}, {"A", "B", "C"});
    plot.AddPoint(2, 2, 2, 3, 3, 3);
    EXPECT_DOUBLE_EQ(plot.XMax(), 12.25);
    EXPECT_DOUBLE_EQ(plot.YMax(), 5.56);
    EXPECT_EQ(CIdIrPlotWnd::LabelStep(plot.YMax()), 1);
    EXPECT_EQ(CIdIrPlotWnd::LabelStep(45), 6);
    // The values of a point under the mouse; a hidden phase shows none.
    plot.resize(400, 300);
    (void)plot.grab();
    ASSERT_EQ(plot.m_pScreen[0].size(), 1u);
    plot.ShowReadout((plot.m_pScreen[0][0] + QPointF(2, 1)).toPoint());
    EXPECT_EQ(plot.m_strReadout, "[A] Id=2.00, Ir=3.00\n[B] Id=2.00, Ir=3.00\n[C] Id=2.00, Ir=3.00");
    plot.m_bShow[1] = false;
    (void)plot.grab();
    plot.ShowReadout((plot.m_pScreen[0][0]).toPoint());
    EXPECT_FALSE(plot.m_strReadout.contains("[B]"));
    plot.ShowReadout((plot.m_pScreen[0][0] + QPointF(4, 0)).toPoint());
    EXPECT_TRUE(plot.m_strReadout.isEmpty());
    plot.ResetPointBuffers(3);
    for (int i = 0; i < 5; ++i)
        plot.AddPoint(1, 1, 1, 1, 1, 1);
    EXPECT_EQ(plot.m_nPoints, 3);
    plot.ClearPoints();
    EXPECT_EQ(plot.m_nPoints, 0);
}

TEST(SettingDlg, OpensShowingEveryRowAndColumn)
{
    CSettingDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QApplication::processEvents();
    if (const QByteArray png = qgetenv("ONDRIX_TEST_PNG"); !png.isEmpty())
        dlg.grab().save(QString::fromLocal8Bit(png));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const QTableWidget* t = dlg.table(k);
        const QRect view = t->viewport()->rect();
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                EXPECT_TRUE(view.contains(t->visualItemRect(t->item(r, c)))) << r << "," << c;
        const QFontMetrics fm(t->font());
        for (int r = 0; r < t->rowCount(); ++r)
            EXPECT_GE(t->columnWidth(3), fm.horizontalAdvance(t->item(r, 3)->text())) << r;
    }
    // And still fits a small screen.
    EXPECT_LE(dlg.height(), 760);
    EXPECT_LE(dlg.width(), 1000);
}

TEST(SettingDlg, EditsAreStoredByRow)
{
    COndrixDocData doc;
    doc.m_prefs.m_nSrc1GndCtSec = 7;
    CSettingDlg dlg;
    dlg.CopyFrom(doc.m_prefs);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.table(1)->item(3, 1)->text(), "7");
    EXPECT_EQ(dlg.table(0)->item(2, 1)->text(), "154.00");
    EXPECT_EQ(dlg.table(3)->item(0, 3)->text(), "1.00~200.00");
    EXPECT_FALSE(dlg.table(1)->item(1, 1)->flags() & Qt::ItemIsEditable);  // CT SEC rows open no editor

    dlg.StoreEdit(0, 2, "1.005");
    EXPECT_DOUBLE_EQ(dlg.m_dW1RateVolt, 1.0);
    dlg.StoreEdit(0, 4, "1.005");
    EXPECT_DOUBLE_EQ(dlg.m_dW2RateVolt, 1.005);
    dlg.StoreEdit(3, 2, "0");
    EXPECT_EQ(dlg.m_nSlope1, 0);
    dlg.StoreEdit(0, 0, "DY1");
    EXPECT_EQ(dlg.m_nTransType, 2);
    dlg.StoreEdit(0, 0, "dy1");
    EXPECT_EQ(dlg.m_nTransType, 0);
    dlg.StoreEdit(0, 1, "330");
    EXPECT_EQ(dlg.m_nW1W2Phase, 11);
    dlg.StoreEdit(0, 1, "45");
    EXPECT_EQ(dlg.m_nW1W2Phase, 11);
    // Typed into the cell: the 50/87 pickup is shown again with two decimals.
    dlg.table(3)->item(0, 1)->setText("4.567");
    EXPECT_DOUBLE_EQ(dlg.m_d5087Pickup, 4.57);
    EXPECT_EQ(dlg.table(3)->item(0, 1)->text(), "4.57");
    dlg.table(2)->item(0, 1)->setText("abc");
    EXPECT_EQ(dlg.m_nSrc2PhsCtPri, 0);

    dlg.CopyTo(doc.m_prefs);
    EXPECT_EQ(doc.m_prefs.m_nTransType, 0);
    EXPECT_EQ(doc.m_prefs.m_nSrc1GndCtSec, 7);
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testrec::Record r;
        r.type = "BINARY";
        r.analog = {{.name = "IA"}, {.name = "IB"}, {.name = "IC"}, {.name = "VA", .unit = "V"}};
        r.digital = {"TRIP", "Reserve1"};
        for (int i = 0; i < 256; ++i) {
            testrec::Sample s;
            // The fourth member of a group is the largest.
            s.analog = {100 * std::sin(i * 0.1), 200 * std::sin(i * 0.1), 300 * std::sin(i * 0.1), 1000 * std::sin(i * 0.1)};
            s.digital = {i > 100, 0};
            r.samples.push_back(s);
        }
        testrec::write(dir.filePath("rec"), r);
        testrec::writeFile(dir.filePath("rec.hdr"), "[Preference]\r\nAnalog Scale Group=2,0,-1,1\r\n");
        QDir().mkpath(dir.filePath("prog"));
        app.m_strProgramFolder = dir.filePath("prog");
        app.m_strConfigFolder = dir.filePath("config");
    }

    QTemporaryDir dir;
    QStringList boxes() const { return recorder.boxTexts(); }
    UiRecorder recorder;
    COndrixApp app;
};

TEST_F(DialogTest, PreferenceGridAndSettings)
{
    // Opened through File Open, so the record keeps its preference file.
    app.InitInstance({});
    COndrixView* view = app.GetMainFrame()->GetView();
    ASSERT_TRUE(view->OpenRecordFile(dir.filePath("rec.dat"))) << boxes().join('\n').toStdString();
    COndrixDoc* doc = app.GetDocument();

    CPreferenceDlg dlg(doc);
    EXPECT_EQ(dlg.m_arrGroupNames, QStringList({"Group1", "Group2", "Group3", "Group4"}));
    QStringList shown;
    for (int i = 0; i < 4; ++i)
        shown << qobject_cast<QComboBox*>(dlg.m_Grid->cellWidget(i, 2))->currentText();
    EXPECT_EQ(shown, QStringList({"Group3", "Group1", "Group2", "Group2"}));

    // SETTING: Cancel changes nothing, OK copies every value back.
    dlg.m_runSetting = [](CSettingDlg& s) {
        s.StoreEdit(3, 2, "55");
        return int(QDialog::Rejected);
    };
    dlg.OnSettingDifCur();
    EXPECT_EQ(doc->m_prefs.m_nSlope1, 40);
    dlg.m_runSetting = [](CSettingDlg& s) {
        s.StoreEdit(3, 2, "55");
        return int(QDialog::Accepted);
    };
    dlg.OnSettingDifCur();
    EXPECT_EQ(doc->m_prefs.m_nSlope1, 55);

    // OK stores colours, groups and DIF_CUR and writes the two keys.
    CGridCellColor::s_chooser = [](COLORREF& c) {
        c = RGB(1, 2, 3);
        return true;
    };
    auto* colour = qobject_cast<CGridCellColor*>(dlg.m_Grid->cellWidget(0, 1));
    colour->resize(60, 20);
    QTest::mouseClick(colour, Qt::LeftButton, {}, colour->GetColorPlacement().center());
    CGridCellColor::s_chooser = nullptr;
    EXPECT_EQ(colour->GetColor(), RGB(1, 2, 3));
    const int choice[4] = {0, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
        qobject_cast<QComboBox*>(dlg.m_Grid->cellWidget(i, 2))->setCurrentIndex(choice[i]);
    qobject_cast<QCheckBox*>(dlg.m_Grid->cellWidget(3, 3))->setChecked(true);
    // The view builds its charts again when told so.
    QSignalSpy groupsChanged(&dlg, &CPreferenceDlg::groupsChanged);
    dlg.OnOK();
    EXPECT_EQ(groupsChanged.count(), 1);
    EXPECT_EQ(doc->m_prefs.m_scaleGroup, (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(doc->m_prefs.m_difCur[3], 1);
    EXPECT_EQ(doc->m_prefs.m_colors[0], int(RGB(1, 2, 3)));
    const IniFile ini(dir.filePath("rec.hdr"));
    EXPECT_EQ(ini.getString("Preference", "Analog Scale Group"), "0,0,1,2");
    EXPECT_EQ(ini.getString("COLOR", "0"), QString::number(RGB(1, 2, 3)));
}

TEST_F(DialogTest, GroupSignalChartsAndGraphSelect)
{
    app.InitInstance({});
    COndrixView* view = app.GetMainFrame()->GetView();
    testrec::writeFile(dir.filePath("rec.hdr"), "[Preference]\r\nAnalog Scale Group=0,0,0,0\r\n");
    ASSERT_TRUE(view->OpenRecordFile(dir.filePath("rec.dat"))) << boxes().join('\n').toStdString();
    COndrixDoc* doc = app.GetDocument();
    view->OnSortGroupSignal();
    const CGlyndtChart& charts = doc->m_frChart;
    // Four group slots (one holding all four channels), then the two digital charts.
    ASSERT_EQ(charts.GetChartCount(), 4 + 2);
    const CMLineChart& g0 = *charts.GetChart(0);
    EXPECT_EQ(g0.m_strYTitle, "IA,IB,IC,VA");
    EXPECT_TRUE(g0.m_bVisible);
    EXPECT_FALSE(charts.GetChart(1)->m_bVisible);  // an empty group is hidden
    // The range covers every member, the fourth included.
    EXPECT_GT(g0.m_dYMax, 999.0);

    // Graph Select with nothing ticked selects every analog channel again.
    CGraphSelectDlg dlg(doc);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_lstAnalog->GetGroupCount(), 1);
    EXPECT_EQ(dlg.m_lstAnalog->GetGroupCheck("IA,IB,IC,VA"), 1);
    EXPECT_EQ(dlg.m_lstDigital->GetItemCheck("Digital", 1), 0);  // Reserve1 is hidden
    dlg.m_lstAnalog->SetGroupCheck("IA,IB,IC,VA", 0);
    dlg.m_lstDigital->SetGroupCheck("Digital", 0);
    dlg.OnOK();
    EXPECT_EQ(doc->m_prefs.m_analogSel, (std::vector<unsigned>{1, 1, 1, 1}));
    EXPECT_EQ(doc->m_prefs.m_groupCheck[0], 1u);
    EXPECT_TRUE(doc->m_prefs.m_bUserSelection);

    // One signal again: four analog charts.
    view->OnSortOneSignal();
    EXPECT_EQ(charts.GetChartCount(), 4 + 2);
    EXPECT_EQ(charts.GetChart(3)->m_strYTitle, "VA");
}

} // namespace
