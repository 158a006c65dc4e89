/*
 * Prints a picture painted by a callback on a landscape page. PrintWithDialog lets the user set up
 * the printer and hands it to PrintPicture, which scales, clips and draws; cancelling the dialog
 * prints nothing.
 */
#include "ondrix/ui/ChartPrint.h"

#include "common/UserMessages.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace ondrix {

void PrintWithDialog(QWidget* parent, const QSize& size, const DrawFunction& draw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintPicture(printer, size, draw);
}

bool PrintPicture(QPrinter& printer, const QSize& size, const DrawFunction& draw)
{
    // Set before begin() so that it applies to the first page, whatever the caller's printer was
    // set to.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::messageBox(QStringLiteral("Cannot print: the printer could not be opened."), ui::Icon::Stop);
        return false;
    }
    // The picture as on the screen, scaled to fit the page.
    const QRect source(QPoint(0, 0), size);
    const QRect page = painter.viewport();
    if (source.width() > 0 && source.height() > 0) {
        // The smaller ratio lets both sides fit: 1000 x 500 on 3000 x 2000 gives min(3, 4) = 3.
        const double scale = std::min(double(page.width()) / source.width(), double(page.height()) / source.height());
        painter.scale(scale, scale);
    }
    painter.setClipRect(source);
    draw(painter, source);
    return painter.end();
}

} // namespace ondrix
