// Time of one curve-window redraw: every sampled point of a curve computed
// and the whole log chart drawn into an offscreen image, as the protection
// page does at each refresh. Prints the figures per curve and overall.

#include "settings/protect/CurveTables.h"
#include "settings/ui/protect/LogChart.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figure {
    double meanMs;
    double worstMs;
};

// Each round's time covers the limits, the points and the drawing; the window and the image are
// built once, outside the clock. rounds must be above zero because it divides the total.
Figure timeRedraws(protect::CurveTable table, int record, int rounds)
{
    CRelayCurveWnd wnd;   // the window's chart settings, never shown
    CLogChart& chart = wnd.m_chart;
    QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    double worst = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        // Steps through 50 values from 0.50 to 0.99 and then repeats, so neighbouring rounds
        // compute different curves: i = 57 gives 0.57.
        const double td = 0.5 + 0.01 * (i % 50);
        const protect::AxisLimits l = protect::fullViewLimits(table, record, td);
        chart.m_dXMin = l.xMin;
        chart.m_dXMax = l.xMax;
        chart.m_dYMin = l.yMin;
        chart.m_dYMax = l.yMax;
        // The chart is reused, so without this the points of earlier rounds would pile up and each
        // redraw would cost more than the last.
        chart.ClearSeries();
        for (const protect::CurvePoint& p : protect::curvePoints(table, record, td))
            chart.AddPoint(0, p.x, p.y);
        QPainter painter(&image);
        chart.SetClientRect(image.rect());
        chart.Draw(painter);
        // Ended before the clock is read, so that whatever the painter finishes at its end is part
        // of the measured time.
        painter.end();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
    }
    return {total / rounds, worst};
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which loads the platform plugin as it is constructed. A
    // value already set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRounds = 300;
    struct Case {
        const char* name;
        protect::CurveTable table;
        int record;
    };
    const Case cases[] = {
        {"IEC normal inverse (479 points)", protect::CurveTable::Single, 0},
        {"ANSI extremely inverse (479 points)", protect::CurveTable::Single, 9},
        {"overvoltage inverse (379 points)", protect::CurveTable::Single, 14},
        {"undervoltage inverse (19 points)", protect::CurveTable::Single, 15},
        {"four-group KVI (479 points)", protect::CurveTable::FourGroup, 13},
    };
    timeRedraws(protect::CurveTable::Single, 0, 20);   // warm-up: fonts and caches
    // Starts after the warm-up, whose slower first redraws would otherwise set the overall worst
    // figure.
    double worst = 0;
    std::printf("curve window redraw, 400 x 600 offscreen, %d rounds each\n", kRounds);
    for (const Case& c : cases) {
        const Figure f = timeRedraws(c.table, c.record, kRounds);
        worst = std::max(worst, f.worstMs);
        std::printf("  %-38s mean %.3f ms  worst %.3f ms\n", c.name, f.meanMs, f.worstMs);
    }
    std::printf("worst redraw %.3f ms (one frame is 16 ms)\n", worst);
    return 0;
}
