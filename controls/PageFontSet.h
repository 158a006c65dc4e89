#pragma once

#include <QFont>

// The Tahoma faces the pages and dialogs share: labels 14, group boxes 17,
// nested sheet tabs 18, tab and page captions 19, the synchronism-check
// page's large group boxes 22 (cell heights in pixels). One set per
// process, made when first asked for; nothing replaces a face.
struct PageFontSet {
    QFont m_fontTahoma14;
    QFont m_fontTahoma19;
    QFont m_fontTahoma18;
    QFont m_fontTahoma17;
    QFont m_fontTahoma15;
    QFont m_fontTahoma22;

    // GUI thread only.
    static const PageFontSet& instance();
};
