#pragma once

#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

namespace ondrix {

// Draws a picture of the given size into a clip rectangle.
using DrawFunction = std::function<void(QPainter& painter, const QRect& clip)>;

// The printer dialog, then the picture on one landscape page.
void PrintWithDialog(QWidget* parent, const QSize& size, const DrawFunction& draw);
// Draws the picture on the printer, scaled to fit its landscape page; false
// (after telling the user why) when the printer could not be opened.
bool PrintPicture(QPrinter& printer, const QSize& size, const DrawFunction& draw);

} // namespace ondrix
