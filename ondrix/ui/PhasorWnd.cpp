#include "ondrix/ui/PhasorWnd.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

CPhasorWnd::CPhasorWnd(QWidget* parent) : QWidget(parent)
{
    static const char* const labels[8][4] = {
        {"VA", "VB", "VC", "VN"},     {"VA", "VB", "VC", "VN"},     {"VA", "VB", "VC", "VN"},
        {"VA", "VB", "VC", "VN"},     {"IA", "IB", "IC", "IN"},     {"W2A", "W2B", "W2C", "W2N"},
        {"W3A", "W3B", "W3C", "W3N"}, {"S4A", "S4B", "S4C", "S4N"},
    };
    static const COLORREF colours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(0, 128, 0)};
    for (int k = 0; k < 32; ++k) {
        m_Vector[size_t(k)].strLabel = QString::fromLatin1(labels[k / 4][k % 4]);
        m_crVector[size_t(k)] = colours[k % 4];
    }
    setMinimumSize(120, 120);
}

QPoint CPhasorWnd::PolarOffset(double length, double angleDeg)
{
    const double a = angleDeg * 0.017453292519444445;
    return {int(std::trunc(std::cos(a) * length)), -int(std::trunc(std::sin(a) * length))};
}

QPoint CPhasorWnd::LabelOffset(const PHASORVECTOR& v)
{
    // Outside 0..360 the angle is first brought into that turn.
    double a = std::fmod(v.dAngle, 360.0);
    if (a < 0)
        a += 360.0;
    static const QPoint offsets[8] = {{-12, -18}, {12, 4}, {-12, 4}, {12, -18},
                                      {12, 4},    {-10, -22}, {10, -22}, {-12, 4}};
    return offsets[std::clamp(int(a / 45.0), 0, 7)];
}

QPoint CPhasorWnd::VectorTip(const PHASORVECTOR& v) const
{
    const double a = v.dAngle * 0.017453292519444445;
    const double f = m_dMaxMag != 0.0 ? m_dScale * v.dMag / m_dMaxMag : 0.0;
    return {m_ptCenter.x() + int(std::trunc(std::cos(a) * m_ptCenter.x() * f)),
            m_ptCenter.y() - int(std::trunc(std::sin(a) * m_ptCenter.y() * f))};
}

double CPhasorWnd::GroupMaxMag(int first, double start) const
{
    double m = start;
    for (int k = first; k < first + 4 && k < 32; ++k)
        if (hasValue(m_Vector[size_t(k)]))
            m = std::max(m, m_Vector[size_t(k)].dMag);
    return m;
}

bool CPhasorWnd::hasValue(const PHASORVECTOR& v)
{
    return std::isfinite(v.dMag) && std::isfinite(v.dAngle);
}

std::vector<int> CPhasorWnd::drawnVectors() const
{
    std::vector<int> drawn;
    for (int g = 0; g < 8; ++g) {
        if (!m_bGroupOn[size_t(g)])
            continue;
        for (int k = 4 * g; k < 4 * g + 4; ++k) {
            const PHASORVECTOR& v = m_Vector[size_t(k)];
            // bShow counts in groups 4 and 5 only.
            if (hasValue(v) && (g < 4 || g > 5 || v.bShow))
                drawn.push_back(k);
        }
    }
    return drawn;
}

void CPhasorWnd::DrawVector(QPainter& p, const PHASORVECTOR& v, COLORREF colour, int index)
{
    constexpr int kHeadLength = 10;
    const QPoint tip = VectorTip(v);
    const QColor c = toQColor(colour);
    QPen pen(c, v.nPenWidth, v.nPenStyle);
    p.setPen(pen);
    p.drawLine(m_ptCenter, tip);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + PolarOffset(kHeadLength, v.dAngle + 150));
    head.lineTo(tip + PolarOffset(kHeadLength, v.dAngle + 210));
    head.closeSubpath();
    p.fillPath(head, c);
    const QPoint shaft = tip - m_ptCenter;
    if (std::hypot(double(shaft.x()), double(shaft.y())) < kHeadLength)
        return;
    m_labelled.push_back(index);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    const QPoint at = tip + LabelOffset(v);
    p.drawText(QRect(at.x() - 50, at.y(), 100, 20), Qt::AlignHCenter | Qt::AlignTop, v.strLabel);
}

void CPhasorWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect R = rect();
    if (R.width() > R.height())
        R.setHeight(R.width());
    else if (R.height() > R.width())
        R.setWidth(R.height());
    const int side = R.width();
    QRect R2 = rect().adjusted(side / 7, side / 7, -(side / 7), -(side / 7));
    m_ptCenter = QPoint((R.left() + R.left() + R.width()) / 2, (R.top() + R.top() + R.height()) / 2);
    p.fillRect(R, toQColor(m_crBackground));
    const QColor axis = toQColor(m_crAxis);
    p.setPen(QPen(axis, 1));
    p.drawLine(0, m_ptCenter.y(), R.right() + 1, m_ptCenter.y());
    p.drawLine(m_ptCenter.x(), 0, m_ptCenter.x(), R.bottom() + 1);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(R.adjusted(0, 0, -1, -1));
    if (m_bInnerCircle) {
        R2.setBottom(R2.top() + R2.width() - 1);
        p.setPen(QPen(axis, 1, Qt::DotLine));
        p.drawEllipse(R2);
    }
    m_dScale = 1.0;
    if (m_dMaxMag == 0.0)
        m_dScale = 0.5;
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(axis);
    auto label = [&](int x, int y, const char* t) {
        p.drawText(QRect(x - 20, y, 40, 18), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(t));
    };
    label(R.right() - 10, m_ptCenter.y() + 5, "0");
    label(m_ptCenter.x() + 10, R.top() + 5, "90");
    label(R.left() + 15, m_ptCenter.y() - 15, "180");
    label(m_ptCenter.x() - 15, R.bottom() - 20, "270");

    bool any = false;
    double maxMag = 0.0;
    for (int g = 0; g < 8; ++g)
        if (m_bGroupOn[size_t(g)]) {
            any = true;
            maxMag = std::max(maxMag, GroupMaxMag(4 * g, 0.0));
        }
    if (any)
        m_dMaxMag = maxMag;
    const std::vector<int> drawn = drawnVectors();
    m_labelled.clear();
    m_dScale = 0.9;
    for (int k : drawn)
        if (k < 16)
            DrawVector(p, m_Vector[size_t(k)], m_crVector[size_t(k)], k);
    m_dScale = 0.7;
    for (int k : drawn)
        if (k >= 16)
            DrawVector(p, m_Vector[size_t(k)], m_crVector[size_t(k)], k);
}
