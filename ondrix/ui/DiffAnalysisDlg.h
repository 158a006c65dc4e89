#pragma once

#include "chart/GlyndtGlobal.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

class COndrixView;
class CPhasorWnd;
class QTableWidget;

// A label whose text and background colours the owner sets.
class CBlinkStatic : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    static constexpr COLORREF Default = 0xFFFFFFFFu;
    void SetTextColor(COLORREF c);
    void SetBkColor(COLORREF c);
    COLORREF m_crText = Default;
    COLORREF m_crBack = Default;

private:
    void applyColours();
};

// The Id/Ir plane: the percentage-restraint characteristic of the 87 settings
// and one point per phase for every evaluation while the dialog is open.
class CIdIrPlotWnd : public QWidget {
    Q_OBJECT
public:
    explicit CIdIrPlotWnd(QWidget* parent = nullptr);

    void SetCharacteristic(double pickup87, double pickup5087, int slope1, int slope2, double knee,
                           const std::array<COLORREF, 6>& colours, const QStringList& names);
    void AddPoint(double idA, double idB, double idC, double irA, double irB, double irC);
    void ResetPointBuffers(int capacity);
    void ClearPoints();
    // Largest Ir and Id of the plot's scales (points and settings, plus 1).
    double XMax() const;
    double YMax() const;
    static int LabelStep(double yMax);

    std::array<std::vector<double>, 3> m_arrId, m_arrIr;
    int m_nCapacity = 5000;
    int m_nPoints = 0;
    double m_d87Pickup = 0.25, m_d5087Pickup = 4.56, m_dKneePoint = 11.25;
    int m_nSlope1 = 40, m_nSlope2 = 40;
    std::array<COLORREF, 6> m_arrColors{};
    QStringList m_arrPhaseNames;
    std::array<bool, 3> m_bShow{true, true, true};
    // Screen positions of the points as drawn last, per phase.
    std::array<std::vector<QPointF>, 3> m_pScreen;
    // The values of the points under the mouse, one line per phase hit.
    QString m_strReadout;
    QPoint m_ptReadout;
    void ShowReadout(QPoint p);

protected:
    void paintEvent(QPaintEvent*) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRect plotRect() const;
};

// Modeless "87 Analysis": the differential results at cursor 1 in two
// tables, two phasor diagrams, colour labels and the Id/Ir plot.
class CDiffAnalysisDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDiffAnalysisDlg(COndrixView* view);

    // Fills the tables, diagrams, labels and plot from the document's results.
    void FillTables();
    void ClearTables();
    void RefreshPlot();
    void UpdatePhasors();
    void UpdateLabels(int mode);

    QTableWidget* m_listValues;
    QTableWidget* m_listSequence;
    CPhasorWnd* m_wndPhasorInput;
    CPhasorWnd* m_wndPhasorComp;
    CIdIrPlotWnd* m_wndIdIrPlot;
    std::array<CBlinkStatic*, 6> m_arrLabels1{};
    std::array<CBlinkStatic*, 6> m_arrLabels2{};
    // Legends beside the labels: a swatch of the row's colour, striped for winding 2.
    std::array<QLabel*, 6> m_arrLegends1{};
    std::array<QLabel*, 6> m_arrLegends2{};
    // The swatch of a colour (34 x 16; striped: white stripes two pixels wide every four).
    static QPixmap LegendBitmap(COLORREF c, bool striped);
    QStringList m_arrSeqNames;

protected:
    void reject() override;

private:
    COndrixView* m_pView;
};
