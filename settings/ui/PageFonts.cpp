#include "settings/ui/PageFonts.h"

#include "app/core/KVZSetApp.h"

namespace settingsui {

QFont pageFont(FontRole role)
{
    // The application owns the shared fonts; without one (tools, tests of a
    // single page) the same faces are made here.
    if (const CKVZSetApp* app = appInstance()) {
        switch (role) {
        case FontRole::Label: return app->m_fontTahoma14;
        case FontRole::Group: return app->m_fontTahoma17;
        case FontRole::NestedTab: return app->m_fontTahoma18;
        case FontRole::Caption: return app->m_fontTahoma19;
        case FontRole::LargeCaption: return app->m_fontTahoma22;
        }
    }
    int cellHeight = 14;
    switch (role) {
    case FontRole::Label: cellHeight = 14; break;
    case FontRole::Group: cellHeight = 17; break;
    case FontRole::NestedTab: cellHeight = 18; break;
    case FontRole::Caption: cellHeight = 19; break;
    case FontRole::LargeCaption: cellHeight = 22; break;
    }
    // A cell height holds Tahoma's ascent and descent: the em is smaller.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize((cellHeight * 2048 + 1236) / 2472);
    return f;
}

} // namespace settingsui
