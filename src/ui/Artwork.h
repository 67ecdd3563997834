#pragma once

#include <QPixmap>
#include <QRectF>

class QPainter;

// The program's pictures, drawn rather than loaded, so that they are sharp at any size: the
// main window's background and the product logo.
namespace Artwork {

enum class LogoStyle { OnDark, OnLight };

// Fills the rectangle with the background: a deep blue gradient with soft light and waves.
void paintBackground(QPainter& painter, const QRectF& rect);
// The logo (emblem and name) fitted into the rectangle, left-aligned and centred vertically.
void paintLogo(QPainter& painter, const QRectF& rect, LogoStyle style);
// The emblem alone, a square of the given side (window icons).
QPixmap emblem(int side);

} // namespace Artwork
