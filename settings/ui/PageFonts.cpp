/*
 * Maps each caption role to a font of the shared PageFontSet.
 */
#include "settings/ui/PageFonts.h"

#include "controls/PageFontSet.h"

namespace settingsui {

QFont pageFont(FontRole role)
{
    const PageFontSet& fonts = PageFontSet::instance();
    switch (role) {
    case FontRole::Label: return fonts.m_fontTahoma14;
    case FontRole::Group: return fonts.m_fontTahoma17;
    case FontRole::NestedTab: return fonts.m_fontTahoma18;
    case FontRole::Caption: return fonts.m_fontTahoma19;
    case FontRole::LargeCaption: return fonts.m_fontTahoma22;
    }
    // Reached only by a value outside the enumerators; it falls back to the label font.
    return fonts.m_fontTahoma14;
}

} // namespace settingsui
