#pragma once

#include <QFont>

// The Tahoma fonts the pages give their captions: labels, range texts and
// units 14, group boxes 17, nested sheet tabs 18, captions 19 (heights in
// pixels, as the application creates them).
namespace settingsui {

enum class FontRole { Label, Group, NestedTab, Caption };
QFont pageFont(FontRole role);

} // namespace settingsui
