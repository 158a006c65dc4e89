#include "settings/ui/PageFonts.h"

namespace settingsui {

QFont pageFont(FontRole role)
{
    QFont f(QStringLiteral("Tahoma"));
    switch (role) {
    case FontRole::Label:
        f.setPixelSize(14);
        break;
    case FontRole::Group:
        f.setPixelSize(17);
        break;
    case FontRole::NestedTab:
        f.setPixelSize(18);
        break;
    case FontRole::Caption:
        f.setPixelSize(19);
        break;
    }
    return f;
}

} // namespace settingsui
