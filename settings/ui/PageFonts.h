#pragma once

#include <QFont>

// The Tahoma fonts the pages give their captions: labels, range texts and
// units 14, group boxes 17, nested sheet tabs 18, captions 19, the large
// group boxes of the synchronism-check page 22 (cell heights in pixels), from
// the controls' shared set (PageFontSet.h). Every page shares them; none
// replaces one.
namespace settingsui {

enum class FontRole { Label, Group, NestedTab, Caption, LargeCaption };
QFont pageFont(FontRole role);

} // namespace settingsui
