#include "MonitorRig.h"

#include "monitor/PhasorGeometry.h"
#include "monitor/ui/MonitorPages.h"
#include "monitor/ui/VectorCtrl.h"
#include "support/UiRecorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPolygon>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace monitor;

using Triple = std::array<double, 3>;

const double kNan = std::numeric_limits<double>::quiet_NaN();

// Magnitudes: none, alike, all tiny, far apart, one phase only (the DARO
// current), one not finite.
const Triple kMagnitudes[] = {
    {0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {1e-6, 1e-6, 1e-6}, {1000.0, 1.0, 0.5},
    {1.0, 0.5, 0.05}, {0.8, 0.0, 0.0}, {63.5, 0.1, 63.2}, {kNan, 1.0, 0.9},
};
// Angles: all at 0, balanced both ways, on the axes, two alike, on the
// currents' usual lag, just off the axes.
const Triple kAngles[] = {
    {0.0, 0.0, 0.0}, {0.0, 120.0, 240.0}, {0.0, -120.0, 120.0}, {0.0, 90.0, 180.0}, {90.0, 180.0, 270.0},
    {270.0, 0.0, 90.0}, {30.0, 30.0, 150.0}, {0.0, 0.0, 240.0}, {-28.0, -148.0, 92.0}, {3.0, 268.0, 183.0},
};

std::string describe(const Triple& m1, const Triple& a1, const Triple& m2, const Triple& a2)
{
    auto text = [](const Triple& t) {
        return std::to_string(t[0]) + "/" + std::to_string(t[1]) + "/" + std::to_string(t[2]);
    };
    return "triad 1 " + text(m1) + " at " + text(a1) + ", triad 2 " + text(m2) + " at " + text(a2);
}

// Every label inside the control, clear of every arrowhead, axis label and
// other label; a phasor shorter than its arrowhead without head or label,
// and every other one (when labels are asked for) with its label.
void expectClearLabels(const DiagramLayout& l, QSize size, double barb, bool labelled, const std::string& where)
{
    const QRect client(QPoint(0, 0), size);
    std::vector<QRect> heads, labels;
    for (const PhasorPlace& p : l.phasors) {
        const QPoint d = p.tip - p.centre;
        const bool longEnough = p.shaft && std::hypot(double(d.x()), double(d.y())) >= barb;
        ASSERT_EQ(p.head, longEnough) << where;
        if (p.head)
            heads.push_back(QPolygon({p.tip, p.barbs[0], p.barbs[1]}).boundingRect());
        ASSERT_EQ(!p.label.isNull(), p.head && labelled) << where;
        if (!p.label.isNull())
            labels.push_back(p.label);
    }
    for (const QRect& a : l.axisLabels) {
        ASSERT_TRUE(client.contains(a)) << where;
        for (const QRect& h : heads)
            ASSERT_FALSE(a.intersects(h)) << where << ": an axis label on an arrowhead";
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        ASSERT_TRUE(client.contains(labels[i])) << where << ": a label leaves the diagram";
        for (const QRect& h : heads)
            ASSERT_FALSE(labels[i].intersects(h)) << where << ": a label on an arrowhead";
        for (const QRect& a : l.axisLabels)
            ASSERT_FALSE(labels[i].intersects(a)) << where << ": a label on an axis label";
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            ASSERT_FALSE(labels[i].intersects(labels[j])) << where << ": two labels overlap";
    }
}

struct TriadCase {
    Triple magnitudes;
    Triple angles;
};

// Every magnitude set at every angle set; one case for a hidden triad,
// whose values change nothing.
std::vector<TriadCase> triadCases(bool shown)
{
    if (!shown)
        return {{kMagnitudes[1], kAngles[1]}};
    std::vector<TriadCase> out;
    for (const Triple& m : kMagnitudes)
        for (const Triple& a : kAngles)
            out.push_back({m, a});
    return out;
}

void checkDiagram(CVectorCtrl& c, const std::string& model)
{
    ASSERT_EQ(c.Layout().axisLabels.size(), std::size_t(kAxisLabelCount));
    for (const TriadCase& t1 : triadCases(c.m_bShow1))
        for (const TriadCase& t2 : triadCases(c.m_bShow2)) {
            for (int i = 0; i < 3; ++i) {
                c.m_vec1[i].magnitude = t1.magnitudes[i];
                c.m_vec1[i].angle = t1.angles[i];
                c.m_vec2[i].magnitude = t2.magnitudes[i];
                c.m_vec2[i].angle = t2.angles[i];
            }
            expectClearLabels(c.Layout(), c.size(), 10.0, true,
                              model + ", " + describe(t1.magnitudes, t1.angles, t2.magnitudes, t2.angles));
            if (::testing::Test::HasFatalFailure())
                return;
        }
}

void checkDiagram(CVectorCtrl_VANTE& c, const std::string& model)
{
    for (bool labelled : {false, true})
        for (const Triple& m : kMagnitudes)
            for (const Triple& a : kAngles) {
                for (int i = 0; i < 3; ++i) {
                    c.m_vec1[i].magnitude = m[i];
                    c.m_vec1[i].angle = a[i];
                    c.m_vec1[i].showLabel = labelled;
                }
                const DiagramLayout l = c.Layout();
                EXPECT_TRUE(l.axisLabels.empty());
                expectClearLabels(l, c.size(), 20.0, labelled, model + ", " + describe(m, a, {}, {}));
                if (::testing::Test::HasFatalFailure())
                    return;
            }
}

// The diagrams of every model's monitor page, at the size the page gives
// them, over magnitudes from nothing to far apart and angles on the axes,
// balanced and coinciding.
TEST(PhasorDiagrams, EveryModelsLabelsClearEachOtherTheArrowheadsAndTheFrame)
{
    UiRecorder ui;
    int diagrams = 0;
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        if (!model::isValidDeviceCode(code))
            continue;
        const std::string model = "device code " + std::to_string(code);
        SCOPED_TRACE(model);
        MonitorRig rig(code, "2.06");
        CMonitorModelPage page(rig.env);
        for (CVectorCtrl* c : page.Diagrams()) {
            checkDiagram(*c, model);
            ++diagrams;
        }
        if (CVectorCtrl_VANTE* v = page.VanteDiagram()) {
            checkDiagram(*v, model);
            ++diagrams;
        }
        if (::testing::Test::HasFatalFailure())
            return;
    }
    EXPECT_GT(diagrams, 40);
}

// Painted, the diagram shows each label's text where the layout put it and
// leaves every arrowhead in its phasor's colour: the DARO picture with the
// voltages balanced and only a phase A current.
TEST(PhasorDiagrams, PaintShowsTheLaidOutLabelsAndLeavesTheHeadsUncovered)
{
    CVectorCtrl c;
    c.setFixedSize(c.sizeHint());
    const Triple volts{63.5, 63.4, 63.6}, voltAngles{0.0, -120.0, 120.0};
    for (int i = 0; i < 3; ++i) {
        c.m_vec1[i].magnitude = volts[i];
        c.m_vec1[i].angle = voltAngles[i];
        c.m_vec2[i].magnitude = i == 0 ? 4.0 : 0.0;
        c.m_vec2[i].angle = i == 0 ? -30.0 : 0.0;
    }
    const DiagramLayout l = c.Layout();
    const QImage image = c.grab().toImage();
    int labels = 0;
    for (std::size_t i = 0; i < l.phasors.size(); ++i) {
        SCOPED_TRACE(i);
        const PhasorPlace& p = l.phasors[i];
        EXPECT_EQ(p.head, i < 4); // the three voltages and the current
        if (!p.head)
            continue;
        int white = 0;
        const QRect label = p.label & image.rect();
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                white += image.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_GT(white, 5);
        ++labels;
        // Inside the head, a little back from the tip.
        const QPoint inside = (p.tip * 2 + p.barbs[0] + p.barbs[1]) / 4;
        if (QRect(QPoint(0, 0), c.size()).contains(inside))
            EXPECT_EQ(image.pixelColor(inside), i < 3 ? c.m_crColor1 : c.m_crColor2);
    }
    EXPECT_EQ(labels, 4);
    if (const QByteArray shots = qgetenv("KVZ_SCREENSHOT_DIR"); !shots.isEmpty())
        image.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("phasor_diagram.png")));
}

} // namespace
