#pragma once

class QPrinter;

#include "chart/GlyndtGlobal.h"
#include "ondrix/eval/CursorState.h"

#include <QPoint>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class COndrixDoc;
class ChartCanvas;
class CHarmonicListDlg;
class CDiffAnalysisDlg;
class QTimer;

// The waveform view: the record's channels as a stack of Glyndt line charts
// (one per analog channel or per scale group, then one per digital channel)
// with two cursors, the sample window and play (kept in a cursor state), and
// the evaluation at cursor 1. It draws, and forwards the commands.
class COndrixView : public QScrollArea {
    Q_OBJECT
public:
    explicit COndrixView(COndrixDoc* doc, QWidget* parent = nullptr);
    ~COndrixView() override;

    COndrixDoc* GetDocument() const { return m_pDoc; }
    const ondrix::nav::CursorState& cursors() const { return m_cursors; }

    // Loads the record of a data or configuration file; 1 on success, 0 when
    // it could not be read (the reader has told the user why).
    int LoadRecord(const QString& path);
    // Rebuilds the charts from the document; with placeCursors both cursor
    // lines go to the middle of the plot, else the cursors are evaluated again.
    void RebuildCharts(bool placeCursors);
    bool IsRecordShown() const;

    // The step the frame's combo chose.
    void SetStep(int samples);

    // Cursors and evaluation.
    void EvaluateAtCursor(QPoint p);
    void SetCursor2(QPoint p);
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
    bool IsPlaying() const { return m_cursors.Playing(); }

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

    // The status bar's record line.
    QString m_strRecordLine;
    int m_nCycleSamples = 64;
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
    // The record line of the status bar changed.
    void statusTextChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class Context;

    void createCharts();
    void layoutCharts();
    ondrix::nav::TimeBase timeBase() const;
    void setWindow(int start, int end);
    void showWindow();
    void evaluate(std::optional<double> position);
    void evaluateChannels(long s);
    void updateAllViews();
    void syncTimers();

    COndrixDoc* m_pDoc;
    std::unique_ptr<Context> m_context;
    ondrix::nav::CursorState m_cursors;
    ChartCanvas* m_canvas;
    std::unique_ptr<CHarmonicListDlg> m_pHarmonicDlg;
    std::unique_ptr<CDiffAnalysisDlg> m_pDiffAnalysisDlg;
    QTimer* m_timerNext;
    QTimer* m_timerReverse;
    int m_nStackHeight = 0;
};
