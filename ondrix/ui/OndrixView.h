#pragma once

class QPrinter;

#include "chart/GlyndtGlobal.h"
#include "ondrix/eval/Evaluation.h"
#include "ondrix/eval/Navigation.h"

#include <QPoint>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>

class COndrixDoc;
class ChartCanvas;
class CHarmonicListDlg;
class CDiffAnalysisDlg;
class QTimer;

// The waveform view: the record's channels as a stack of Glyndt line charts
// (one per analog channel or per scale group, then one per digital channel)
// with two cursors, the sample window, play, the evaluation at cursor 1 and
// the CSV export.
class COndrixView : public QScrollArea {
    Q_OBJECT
public:
    explicit COndrixView(COndrixDoc* doc, QWidget* parent = nullptr);
    ~COndrixView() override;

    COndrixDoc* GetDocument() const { return m_pDoc; }

    // Loads the record of a data or configuration file; 1 on success, 0 when
    // it could not be read (the reader has told the user why).
    int LoadRecord(const QString& path);
    // Rebuilds the charts from the document; with placeCursors both cursor
    // lines go to the middle of the plot, else the cursors are evaluated again.
    void RebuildCharts(bool placeCursors);
    void CreateCharts();
    void FillChartData();
    void InitSelection();
    void ApplySelection();
    void AutoScaleY(int from, int to);
    bool IsRecordShown() const;

    // The step the frame's combo chose.
    void SetStep(int samples);

    // Cursors and evaluation.
    void SetCursor1(QPoint p);
    void SetCursor2(QPoint p);
    void EvaluateAtCursor(QPoint p);
    void PlaceCursor1();
    void PlaceCursor2();
    void RecalcAtCursors();

    // Commands.
    void OnMove(ondrix::nav::Move m);
    void OnZoomIn();
    void OnZoomOut();
    void OnNextPlay();
    void OnReversePlay();
    void OnNextStep();
    void OnReverseStep();
    void OnTimer(int id);
    void StopPlay();
    void OnSortOneSignal();
    void OnSortGroupSignal();
    void OnHarmonic();
    void On87Analysis();
    void OnGraph();
    void OnPreference();
    void OnPreferenceButton();
    void OnFileOpen();
    void OnExportCsv();
    // Print (Ctrl+P): the printer dialog, then the charts on one landscape page.
    void OnFilePrint();
    // Draws the charts on the printer, scaled to its page; false (after
    // telling the user why) when the printer could not be opened.
    bool PrintTo(QPrinter& printer);
    // Opens another record (File Open without the dialog); false when it could not be read.
    bool OpenRecordFile(const QString& path);
    // Writes the CSV export; false (after telling the user why) when it failed.
    bool ExportCsv(const QString& path);
    bool IsPlaying() const { return m_bPlayNext || m_bPlayReverse; }

    // Mouse and keys, in the coordinates of the chart stack.
    void OnLButtonDown(QPoint p);
    void OnLButtonUp(QPoint p);
    void OnRButtonDown(QPoint p);
    void OnRButtonUp(QPoint p);
    void OnMouseMove(QPoint p);

    // Draws the chart stack as the screen shows it.
    void OnDraw(QPainter& painter, const QRect& clip);
    QImage grabStack() const;
    QWidget* canvas() const;

    CHarmonicListDlg* harmonicDialog() const { return m_pHarmonicDlg.get(); }
    CDiffAnalysisDlg* diffAnalysisDialog() const { return m_pDiffAnalysisDlg.get(); }
    // Hooks for the file dialogs (tests answer them); empty answers cancel.
    std::function<QString()> m_chooseOpenFile;
    std::function<QString()> m_chooseSaveFile;

    QString m_strRecordLine;
    int m_nSampRate = 3840;
    int m_nEndSamp = 5400;
    int m_nCycleSamples = 64;
    CRect m_rectArea;
    CRect m_rectCursor1;
    CRect m_rectCursor2;
    double m_dCursor2Sample = 0.0;
    double m_dCursor1Sample = 0.0;
    bool m_bNewRecord = false;
    int m_nStackHeight = 0;
    double m_dSamplesPerPixel = 0.0;
    double m_dCursor1Offset = 0.0;
    bool m_bStepNext = false;
    bool m_bStepReverse = false;
    double m_dPixelFraction = 0.0;
    QPoint m_ptCursor1;
    QPoint m_ptCursor2;
    QPoint m_ptAnchor1;
    QPoint m_ptAnchor2;
    bool m_bDragCursor1 = false;
    bool m_bDragCursor2 = false;
    bool m_bPlayNext = false;
    bool m_bPlayReverse = false;
    // Sample number of the record's trigger (chart numbering), 0 when unknown.
    double m_dTriggerSample = 0.0;

    static constexpr int TimerNext = 100;
    static constexpr int TimerReverse = 200;
    static constexpr int PlayInterval = 500;

signals:
    // The document changed: the other views refresh (the framework's update of all views).
    void documentUpdated();
    // A record was loaded: its name for the window title.
    void recordOpened(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int analogChartCount() const;
    void layoutCharts();
    ondrix::nav::Geometry geometry() const;
    int lineBottom() const;
    ondrix::nav::TimeBase timeBase() const;
    double keptPosition(double sample, double time) const;
    void evaluateChannels(long s);
    void updateAllViews();
    void applyWindow(int start, int end);
    void afterWindowChange();
    void pressCursor1(QPoint p);
    void releaseCursor1();
    void zoom(bool in);
    void togglePlay(bool& on, QTimer* timer, bool& other, QTimer* otherTimer);
    int stepLineFrom(int x, const ondrix::nav::Geometry& g, bool forward);
    void step(bool forward);
    void playTick(bool forward);
    void computeTrigger();

    COndrixDoc* m_pDoc;
    ChartCanvas* m_canvas;
    std::unique_ptr<CHarmonicListDlg> m_pHarmonicDlg;
    std::unique_ptr<CDiffAnalysisDlg> m_pDiffAnalysisDlg;
    QTimer* m_timerNext;
    QTimer* m_timerReverse;
};

// The one waveform view while it exists.
extern COndrixView* g_pOndrixView;
