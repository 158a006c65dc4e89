// Where Ondrix's phasor diagram puts its labels: clear of each other, of the
// arrowheads and of the axis labels, inside the diagram, at several sizes.

#include "ondrix/ui/PhasorWnd.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPolygon>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const double kNone = std::nan("");

// The meter's set: voltages in slots 0-3 (0.9 of the radius), currents in
// 16-19 (0.7); a magnitude that is not a number leaves its slot empty.
struct VectorSet {
    const char* name;
    double vMag[4], vAng[4], iMag[4], iAng[4];
};

const VectorSet kSets[] = {
    {"balanced", {100, 100, 100, kNone}, {0, -120, 120, 0}, {80, 80, 80, kNone}, {0, 120, 240, 0}},
    {"all at 0", {100, 100, 100, kNone}, {0, 0, 0, 0}, {60, 60, 60, kNone}, {0, 0, 0, 0}},
    {"on the axes", {100, 100, 100, 100}, {0, 90, 180, 270}, {100, 100, 100, 100}, {90, 180, 270, 0}},
    {"two at one angle", {100, 100, 100, kNone}, {270, 270, 30, 0}, {90, 90, 50, kNone}, {150, 150, 270, 0}},
    {"tiny currents", {100, 100, 100, kNone}, {0, -120, 120, 0}, {1, 1, 1, kNone}, {-30, -150, 90, 0}},
    {"equal magnitudes", {1, 1, 1, 1}, {0, -120, 120, 45}, {1, 1, 1, 1}, {-30, -150, 90, 225}},
};

const QSize kSizes[] = {{200, 200}, {240, 240}, {320, 320}, {320, 240}};

void fill(CPhasorWnd& w, const VectorSet& s)
{
    w.m_bGroupOn.fill(false);
    w.m_bGroupOn[0] = w.m_bGroupOn[4] = true;
    w.m_bInnerCircle = true;
    for (int k = 0; k < 4; ++k) {
        CPhasorWnd::PHASORVECTOR& v = w.m_Vector[size_t(k)];
        CPhasorWnd::PHASORVECTOR& i = w.m_Vector[size_t(16 + k)];
        v.dMag = s.vMag[k];
        v.dAngle = s.vAng[k];
        i.dMag = s.iMag[k];
        i.dAngle = s.iAng[k];
        v.nPenWidth = i.nPenWidth = 1;
        i.bShow = true;
    }
}

// The arrowhead boxes of the vectors drawn, from their tips.
std::vector<QRect> headsOf(CPhasorWnd& w)
{
    std::vector<QRect> heads;
    for (int k : w.drawnVectors()) {
        const CPhasorWnd::PHASORVECTOR& v = w.m_Vector[size_t(k)];
        w.m_dScale = k < 16 ? 0.9 : 0.7;
        const QPoint tip = w.VectorTip(v);
        heads.push_back(QPolygon({tip, tip + CPhasorWnd::PolarOffset(10, v.dAngle + 150),
                                  tip + CPhasorWnd::PolarOffset(10, v.dAngle + 210)})
                            .boundingRect());
    }
    return heads;
}

// The vectors whose shaft is at least as long as the arrowhead.
std::vector<int> longShafts(CPhasorWnd& w)
{
    std::vector<int> out;
    for (int k : w.drawnVectors()) {
        w.m_dScale = k < 16 ? 0.9 : 0.7;
        const QPoint d = w.VectorTip(w.m_Vector[size_t(k)]) - w.m_ptCenter;
        if (std::hypot(double(d.x()), double(d.y())) >= 10)
            out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QFont tahoma(bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    f.setBold(bold);
    return f;
}

TEST(PhasorWndLabels, ClearEachOtherTheArrowheadsAndTheAxisLabels)
{
    const QString marks[4] = {"0", "90", "180", "270"};
    for (const QSize size : kSizes)
        for (const VectorSet& s : kSets) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " " << s.name);
            CPhasorWnd w;
            fill(w, s);
            w.resize(size);
            (void)w.grab();
            const QRect client = w.rect();
            const int side = std::max(size.width(), size.height());
            const QRect square(0, 0, side, side);
            const std::vector<QRect> heads = headsOf(w);
            const std::vector<QRect>& labels = w.labelRects();
            const std::vector<QRect>& axes = w.axisLabelRects();
            ASSERT_EQ(labels.size(), w.labelledVectors().size());
            ASSERT_EQ(axes.size(), 4u);

            // Every label is measured from its font.
            const QFontMetrics bold(tahoma(true)), normal(tahoma(false));
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const QString& text = w.m_Vector[size_t(w.labelledVectors()[i])].strLabel;
                EXPECT_GE(labels[i].width(), bold.horizontalAdvance(text));
                EXPECT_EQ(labels[i].height(), bold.height());
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_GE(axes[size_t(i)].width(), normal.horizontalAdvance(marks[i]));
                EXPECT_EQ(axes[size_t(i)].height(), normal.height());
            }

            // A square diagram labels every shaft that can carry a label.
            if (size.width() == size.height()) {
                std::vector<int> labelled = w.labelledVectors();
                std::sort(labelled.begin(), labelled.end());
                EXPECT_EQ(labelled, longShafts(w));
            }
            for (std::size_t i = 0; i < labels.size(); ++i) {
                SCOPED_TRACE(w.m_Vector[size_t(w.labelledVectors()[i])].strLabel.toStdString());
                EXPECT_TRUE(client.contains(labels[i]) && square.contains(labels[i]));
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(labels[i].intersects(labels[j]));
                for (const QRect& h : heads)
                    EXPECT_FALSE(labels[i].intersects(h));
                for (const QRect& a : axes)
                    EXPECT_FALSE(labels[i].intersects(a));
            }
            // A non-square window shows part of its square: an axis label
            // there is either wholly shown, and then on no arrowhead, or not
            // shown at all.
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(marks[i].toStdString());
                const QRect& a = axes[size_t(i)];
                if (!client.contains(a)) {
                    EXPECT_FALSE(client.intersects(a));
                    EXPECT_NE(size.width(), size.height());
                    continue;
                }
                for (const QRect& h : heads)
                    EXPECT_FALSE(a.intersects(h));
            }
        }
}

// With nothing in its way an axis label stands where it always did, beside
// its axis end; an arrowhead there moves it only a little.
TEST(PhasorWndLabels, AxisLabelsMoveOnlyForAnArrowhead)
{
    CPhasorWnd empty;
    empty.resize(240, 240);
    (void)empty.grab();
    const std::vector<QRect> usual = empty.axisLabelRects();
    ASSERT_EQ(usual.size(), 4u);
    // The text's top centre: "0" at (229, 125), "90" at (130, 5), "180" at
    // (15, 105), "270" at (105, 219).
    const QPoint topCentres[4] = {{229, 125}, {130, 5}, {15, 105}, {105, 219}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(usual[size_t(i)].top(), topCentres[i].y());
        EXPECT_LE(std::abs(usual[size_t(i)].center().x() - topCentres[i].x()), 1);
    }

    CPhasorWnd w;
    fill(w, kSets[2]);  // on the axes
    w.resize(240, 240);
    (void)w.grab();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QPoint shift = w.axisLabelRects()[size_t(i)].center() - usual[size_t(i)].center();
        EXPECT_NE(shift, QPoint());
        EXPECT_LE(shift.manhattanLength(), 40);
    }
}

// The labels' pixels are where the layout says: taking the texts away
// changes nothing outside the label rectangles, and something in each.
TEST(PhasorWndLabels, AreDrawnWhereTheyArePlaced)
{
    CPhasorWnd w;
    fill(w, kSets[0]);
    w.resize(240, 240);
    const QImage with = w.grab().toImage();
    const std::vector<QRect> labels = w.labelRects();
    ASSERT_EQ(labels.size(), 6u);
    for (CPhasorWnd::PHASORVECTOR& v : w.m_Vector)
        v.strLabel.clear();
    const QImage without = w.grab().toImage();
    EXPECT_TRUE(w.labelledVectors().empty());
    ASSERT_EQ(with.size(), without.size());

    std::vector<int> changed(labels.size(), 0);
    int outside = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            bool inside = false;
            for (std::size_t i = 0; i < labels.size(); ++i)
                if (labels[i].contains(x, y)) {
                    inside = true;
                    ++changed[i];
                }
            outside += inside ? 0 : 1;
        }
    EXPECT_EQ(outside, 0);
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_GT(changed[i], 0) << i;
}

} // namespace
