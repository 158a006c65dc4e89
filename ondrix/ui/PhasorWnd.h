#pragma once

#include "chart/GlyndtGlobal.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

// A phasor diagram of up to 32 vectors in eight groups of four; the owner
// writes the public members and repaints. Groups 0-3 are drawn at 0.9 of
// the radius, groups 4-7 at 0.7, all to one normalisation. A vector whose
// magnitude or angle is not a number has no value: it is neither drawn nor
// labelled, nor counted in the normalisation. A shaft shorter than its
// arrowhead has no label: beside a much larger set such vectors end at the
// centre, where their labels would cover each other. Labels are placed to
// clear each other, the arrowheads and the axis labels ("0", "90", "180",
// "270"), which move off an arrowhead; a label with no room is left out.
class CPhasorWnd : public QWidget {
    Q_OBJECT
public:
    struct PHASORVECTOR {
        double dMag = 0.0;
        double dAngle = 0.0;      // degrees, counter-clockwise from the right
        QString strLabel;
        bool bShow = false;       // honoured in groups 4 and 5
        Qt::PenStyle nPenStyle = Qt::SolidLine;
        int nPenWidth = 2;
    };

    explicit CPhasorWnd(QWidget* parent = nullptr);

    std::array<PHASORVECTOR, 32> m_Vector;
    COLORREF m_crBackground = 0xC0C0C0;
    COLORREF m_crAxis = 0;
    std::array<COLORREF, 32> m_crVector{};
    std::array<bool, 8> m_bGroupOn{};
    bool m_bInnerCircle = false;
    double m_dMaxMag = 0.0;
    QPoint m_ptCenter;
    double m_dScale = 1.0;

    QPoint VectorTip(const PHASORVECTOR& v) const;
    static QPoint PolarOffset(double length, double angleDeg);
    double GroupMaxMag(int first, double start) const;
    static bool hasValue(const PHASORVECTOR& v);
    // The vectors a paint draws, in drawing order.
    std::vector<int> drawnVectors() const;
    // The vectors the last paint labelled, in drawing order.
    const std::vector<int>& labelledVectors() const { return m_labelled; }
    // Where the last paint put those labels, in the same order.
    const std::vector<QRect>& labelRects() const { return m_labelRects; }
    // Where the last paint put "0", "90", "180" and "270".
    const std::vector<QRect>& axisLabelRects() const { return m_axisLabelRects; }

    // Laid out square, so that the diagram's circle fits.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawVector(QPainter& p, const PHASORVECTOR& v, COLORREF colour, QPoint tip);

    std::vector<int> m_labelled;
    std::vector<QRect> m_labelRects;
    std::vector<QRect> m_axisLabelRects;
};
