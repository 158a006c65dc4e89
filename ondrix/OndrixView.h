#pragma once

#include "chart/GlyndtGlobal.h"

#include <QScrollArea>
#include <QString>

class COndrixDoc;
class ChartCanvas;

// The waveform view: the record's channels as a stack of Glyndt line charts,
// one per analog channel and one per digital channel, with the two cursor lines.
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
    // lines go to the middle of the plot.
    void RebuildCharts(bool placeCursors);
    void CreateCharts();
    void FillChartData();
    void InitSelection();
    void ApplySelection();
    void AutoScaleY(int from, int to);
    bool IsRecordShown() const;

    // The step the frame's combo chose.
    void SetStep(int samples);

    // Draws the chart stack as the screen shows it.
    void OnDraw(QPainter& painter, const QRect& clip);
    QImage grabStack() const;

    QString m_strRecordLine;
    int m_nSampRate = 3840;
    int m_nEndSamp = 5400;
    int m_nCycleSamples = 64;
    CRect m_rectCursor1;
    CRect m_rectCursor2;
    bool m_bNewRecord = false;
    int m_nStackHeight = 0;
    double m_dPixelFraction = 0.0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int analogChartCount() const;
    void layoutCharts();
    void placeCursorsMid();

    COndrixDoc* m_pDoc;
    ChartCanvas* m_canvas;
};

// The one waveform view while it exists.
extern COndrixView* g_pOndrixView;
