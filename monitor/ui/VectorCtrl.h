#pragma once

#include "monitor/MonitorModel.h"
#include "monitor/PhasorGeometry.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

// Phasor diagram of two triads on a black disc with axes, a dotted grid and
// angle marks. Each shown triad is scaled to its own largest magnitude: the
// first to the rim, the second to 0.7 of it. A triad whose magnitudes are
// all 0 is not drawn; a phasor shorter than its arrowhead is a bare shaft.
// Labels go where they clear every arrowhead, axis label and other label.
class CVectorCtrl : public QWidget {
    Q_OBJECT
public:
    struct Vector {
        double magnitude = 1.0;
        double angle = 0.0;
        QString label;
    };

    explicit CVectorCtrl(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {210, 210}; }

    std::array<Vector, 3> m_vec1;
    std::array<Vector, 3> m_vec2;
    QColor m_crColor1{255, 0, 0};
    QColor m_crColor2{0, 255, 0};
    bool m_bShow1 = true;
    bool m_bShow2 = true;

    // What a paint at the present size draws: the shown triads' phasors
    // (first triad A, B, C, then the second) and the axis labels "0", "90",
    // "180", "270". A hidden or all-zero triad gives no phasors.
    monitor::DiagramLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The synchro-check diagram: one triad whose phasors carry their own colour,
// visibility and label switch, over a grey disc and the live and dead level
// circles; drawn off screen and shown in one piece.
class CVectorCtrl_VANTE : public QWidget {
    Q_OBJECT
public:
    struct Vector {
        double magnitude = 1.0;
        double angle = 0.0;
        QString label;
        QColor colour{0, 255, 0};
        bool visible = true;
        bool showLabel = true;
    };

    explicit CVectorCtrl_VANTE(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {240, 240}; }

    std::array<Vector, 3> m_vec1;
    bool m_bShow1 = true;
    bool m_bShowLimits = false;
    QColor m_crLiveFill{255, 255, 0};
    QColor m_crDeadFill{255, 0, 0};
    QColor m_crBack{0, 0, 0};
    QColor m_crFrame{30, 30, 30};
    QColor m_crGrid{255, 200, 100};
    QColor m_crLimitPen{0, 0, 0};
    double m_dLiveLevel = 0.8;
    double m_dDeadLevel = 0.2;
    double m_dRatedVolt = 50.0;

    // What a paint at the present size draws: the visible phasors of m_vec1
    // in order (none while m_bShow1 is off or all are 0).
    monitor::DiagramLayout Layout() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
