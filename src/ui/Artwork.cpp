/*
 * Draws the program's pictures with QPainter from shapes and gradients instead of loading images.
 * Every size is a fraction of the target rectangle's side, width or height, so the art keeps its
 * proportions at any size. paintBackground layers a gradient, glows, rings and waves over a
 * rectangle. paintLogo places the emblem in a square at the left and, only when enough width is
 * left, a two-coloured name and a subtitle beside it. emblem renders the emblem alone into a
 * transparent pixmap. Each drawing function wraps its work in save/restore, so the caller's pen,
 * brush and render hints come back unchanged.
 */
#include "ui/Artwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace Artwork {

namespace {

// Shared by the emblem and the logo text: the two golds form the emblem's gradient and colour the
// second word, which uses the light gold on dark and the dark gold on light; navy colours the
// first word on light.
const QColor kGoldLight(0xFF, 0xD5, 0x6A);
const QColor kGoldDark(0xE0, 0x8A, 0x0E);
const QColor kNavy(0x0B, 0x25, 0x45);

// One coin seen from the side: an ellipse on top of a short cylinder.
void paintCoin(QPainter& p, const QRectF& top, qreal thickness, const QColor& face, const QColor& edge)
{
    // The side is traced from the left end of the top ellipse's middle, down by the thickness,
    // along the lower half of the ellipse shifted down by the thickness, and back up at the right.
    // The face is drawn after it, so it covers the upper part of that path. The caller's pen
    // outlines both.
    QPainterPath side;
    side.moveTo(top.left(), top.center().y());
    side.lineTo(top.left(), top.center().y() + thickness);
    // Qt angles run counter-clockwise from three o'clock, so starting at 180° and sweeping 180°
    // passes through six o'clock and gives the lower half.
    side.arcTo(QRectF(top.left(), top.top() + thickness, top.width(), top.height()), 180, 180);
    side.lineTo(top.right(), top.center().y());
    side.closeSubpath();
    p.setBrush(edge);
    p.drawPath(side);
    p.setBrush(face);
    p.drawEllipse(top);
}

// Takes r.width() as the side for every measure, so r is expected to be square; emblem and
// paintLogo both pass squares.
void paintEmblem(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r.width();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kGoldLight);
    g.setColorAt(1, kGoldDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, s * 0.22, s * 0.22);

    // A banknote behind a stack of three coins.
    QRectF note(r.left() + s * 0.14, r.top() + s * 0.20, s * 0.50, s * 0.30);
    // Translate, rotate, translate back: the note tilts about its own centre instead of the
    // painter origin. The nested restore removes the tilt before the coins are drawn.
    p.save();
    p.translate(note.center());
    p.rotate(-14);
    p.translate(-note.center());
    p.setBrush(QColor(0x2E, 0x8B, 0x57));
    p.drawRoundedRect(note, s * 0.03, s * 0.03);
    p.setBrush(QColor(0xA8, 0xE6, 0xB8));
    p.drawEllipse(note.center(), s * 0.07, s * 0.07);
    p.restore();

    const QColor face(0xFF, 0xF6, 0xD8), edge(0xB8, 0x6E, 0x08);
    const qreal cw = s * 0.44, ch = s * 0.15, thick = s * 0.07;
    const qreal cx = r.left() + s * 0.44;
    // The coins are drawn bottom up so each higher one covers the one beneath. For s = 64: ch =
    // 9.6, the centres are at y = 44.8, 37.76 and 30.72, and the pen is max(1, 0.768) = 1 pixel.
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + s * (0.70 - i * 0.11);
        p.setPen(QPen(edge, qMax(1.0, s * 0.012)));
        paintCoin(p, QRectF(cx, y - ch / 2, cw, ch), thick, face, edge);
    }
    p.restore();
}

// The pixel size is truncated and held at 6 or more, so 4.7 gives 6. A spacing of 0 leaves the
// font's own letter spacing.
QFont fittedFont(qreal pixelSize, int weight, qreal spacing = 0)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(6, int(pixelSize)));
    f.setWeight(QFont::Weight(weight));
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

} // namespace

void paintBackground(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width(), h = r.height();

    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setColorAt(0.0, QColor(0x0A, 0x1F, 0x3C));
    base.setColorAt(0.5, QColor(0x14, 0x3D, 0x6B));
    base.setColorAt(1.0, QColor(0x1C, 0x7A, 0x8F));
    p.fillRect(r, base);

    // A radial gradient runs from the colour to the same colour with alpha 0. Because the gradient
    // pads with its last, transparent stop, filling the whole rectangle lights only the disc
    // around the centre. The colour is taken by value, so setAlpha touches only the copy.
    auto glow = [&](QPointF centre, qreal radius, QColor colour) {
        QRadialGradient g(centre, radius);
        g.setColorAt(0, colour);
        colour.setAlpha(0);
        g.setColorAt(1, colour);
        p.fillRect(r, g);
    };
    glow(QPointF(r.left() + w * 0.78, r.top() + h * 0.30), qMax(w, h) * 0.55, QColor(0x5A, 0xB4, 0xF0, 95));
    glow(QPointF(r.left() + w * 0.10, r.top() + h * 0.95), qMax(w, h) * 0.45, QColor(0x2A, 0xD0, 0xB0, 60));

    // Faint rings, like coins seen from above, on the right.
    p.setBrush(Qt::NoBrush);
    // Rings are sized by the smaller side so they stay circles of the same weight, while their
    // centres follow the width and the height separately. The pen is at least 1.5 pixels.
    const qreal unit = qMin(w, h);
    const struct { qreal x, y, radius; int alpha; } rings[] = {
        {0.80, 0.48, 0.30, 34}, {0.80, 0.48, 0.25, 22}, {0.93, 0.22, 0.16, 28}, {0.66, 0.80, 0.12, 24},
    };
    for (const auto& ring : rings) {
        p.setPen(QPen(QColor(255, 255, 255, ring.alpha), qMax(1.5, unit * 0.006)));
        p.drawEllipse(QPointF(r.left() + w * ring.x, r.top() + h * ring.y), unit * ring.radius, unit * ring.radius);
    }

    // Soft waves across the lower part.
    for (int i = 0; i < 3; ++i) {
        // Each band is filled down to the bottom edge, with tops at 0.70h, 0.78h and 0.86h. Their
        // alphas of 12, 18 and 24 stack, so the lowest strip is the lightest. The first curve's
        // rise shrinks from 0.10h to 0.06h.
        const qreal top = h * (0.70 + i * 0.08);
        QPainterPath wave;
        wave.moveTo(r.left(), r.top() + top);
        wave.cubicTo(r.left() + w * 0.30, r.top() + top - h * (0.10 - i * 0.02),
                     r.left() + w * 0.60, r.top() + top + h * 0.10,
                     r.right(), r.top() + top - h * 0.04);
        wave.lineTo(r.bottomRight());
        wave.lineTo(r.bottomLeft());
        wave.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 12 + i * 6));
        p.drawPath(wave);
    }
    p.restore();
}

void paintLogo(QPainter& p, const QRectF& r, LogoStyle style)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For a 400×60 rectangle the side is min(60, 120) = 60; for 150×60 it is min(60, 45) = 45.
    const qreal side = qMin(r.height(), r.width() * 0.3);
    const QRectF emblemRect(r.left(), r.center().y() - side / 2, side, side);
    paintEmblem(p, emblemRect);

    const qreal textLeft = emblemRect.right() + side * 0.25;
    const qreal room = r.right() - textLeft;
    // The text is drawn only when more than half a side of width is left after the emblem and its
    // gap.
    if (room > side * 0.5) {
        const QString first = QStringLiteral("Tunev");
        const QString second = QStringLiteral(" Kasa");
        const QString sub = QStringLiteral("KASA PROGRAMI");
        qreal size = side * 0.50;
        QFont name = fittedFont(size, QFont::Bold);
        qreal nameWidth = QFontMetricsF(name).horizontalAdvance(first + second);
        // The font is scaled down in proportion when the name is too wide: size 30, width 300 and
        // room 200 give size 20. Because of the size floor of 6 and the rounding to whole pixels,
        // the result can still be a little wider than room.
        if (nameWidth > room) {
            size *= room / nameWidth;
            name = fittedFont(size, QFont::Bold);
        }
        const QFontMetricsF nm(name);
        // The baseline sits 0.3 ascent below the vertical centre, which leaves space under the
        // name for the subtitle.
        const qreal baseline = r.center().y() + nm.ascent() * 0.30;
        p.setFont(name);
        p.setPen(style == LogoStyle::OnDark ? QColor(Qt::white) : kNavy);
        p.drawText(QPointF(textLeft, baseline), first);
        p.setPen(style == LogoStyle::OnDark ? kGoldLight : kGoldDark);
        p.drawText(QPointF(textLeft + nm.horizontalAdvance(first), baseline), second);

        const QFont subFont = fittedFont(size * 0.32, QFont::DemiBold, size * 0.06);
        p.setFont(subFont);
        p.setPen(style == LogoStyle::OnDark ? QColor(0xC8, 0xD8, 0xEE) : QColor(0x4A, 0x5D, 0x7A));
        // The subtitle's baseline is the name's baseline plus the subtitle font's ascent and 0.18
        // of the name size, indented by 0.04 of it.
        p.drawText(QPointF(textLeft + size * 0.04, baseline + QFontMetricsF(subFont).ascent() + size * 0.18), sub);
    }
    p.restore();
}

QPixmap emblem(int side)
{
    QPixmap pixmap(side, side);
    // The pixmap is cleared to transparent first, so the emblem's rounded corners stay
    // see-through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintEmblem(p, QRectF(0, 0, side, side));
    return pixmap;
}

} // namespace Artwork
