#pragma once

#include <QImage>

// The pictures of the contact-output and LED pages: one per logic type and
// reset type (gate with its eight inputs, then a drop-out timer or a latch),
// 500 x 269 pixels, dark lines on white. Drawn once on first use and held
// for the whole program, so no page can free them under another.
namespace settingsui {

constexpr int kDiagramWidth = 500;
constexpr int kDiagramHeight = 269;

// The picture of a diagram resource id (see settings::logicDiagramId); a
// null image for an id that names none. GUI thread only.
const QImage& logicDiagramImage(int id);

// Vertical centre of logic input k (0..7) in the picture, so that the
// input lists can line up with the lines they feed.
int logicInputY(int k);

} // namespace settingsui
