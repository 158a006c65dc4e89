#include "controls/PageFontSet.h"

#include <QtGlobal>

namespace {

// Windows font heights here are cell heights; Tahoma's em is 2048 of its
// 2472-unit cell, and Qt sizes fonts by the em.
QFont tahoma(int cellHeight, int averageWidth)
{
    Q_UNUSED(averageWidth);  // Tahoma's own average width at that size
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(qMax(1, (cellHeight * 2048 + 1236) / 2472));
    // The weight asked for is 1; the font mapper gives Tahoma's regular face
    // for it, which is what we ask for so a substitute family's thin face is
    // not taken instead.
    f.setWeight(QFont::Normal);
    f.setItalic(false);
    f.setUnderline(false);
    f.setStrikeOut(false);
    return f;
}

PageFontSet makeFonts()
{
    PageFontSet set;
    set.m_fontTahoma19 = tahoma(19, 7);
    set.m_fontTahoma14 = tahoma(14, 6);
    set.m_fontTahoma18 = tahoma(18, 7);
    set.m_fontTahoma17 = tahoma(17, 7);
    set.m_fontTahoma15 = tahoma(15, 6);
    set.m_fontTahoma22 = tahoma(22, 8);
    return set;
}

} // namespace

const PageFontSet& PageFontSet::instance()
{
    static const PageFontSet fonts = makeFonts();
    return fonts;
}
