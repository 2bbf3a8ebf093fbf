// Drawing helpers shared by the picture painters: deterministic noise, wood,
// gold frames and right-to-left Arabic text.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace assetgen {

// Noise ---------------------------------------------------------------------

// Value noise in [0, 1] on an integer lattice, smooth between lattice points.
// A positive period wraps the lattice, which makes tileable textures.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);

// Sum of octaves of value noise, in [0, 1].
float Fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0);

// Hash of a lattice point mapped to [0, 1).
float Hash01(int x, int y, uint32_t seed);

// Wood ----------------------------------------------------------------------

struct WoodStyle {
    QColor dark;  // late wood, the grain lines
    QColor light;  // early wood
    float ringSpacing;  // pixels between growth rings across the grain
    float warp;  // how far the rings wander
    float fibre;  // strength of the fine fibres along the grain
    float streakLength;  // length of the fibres along the grain, pixels
    uint32_t seed;
};

// A board of wood with its grain running along x; `origin` is the texture
// coordinate of the top-left pixel.
QImage WoodImage(QSize size, const WoodStyle& style, QPoint origin = {});

// Fills `path` with wood, the texture fixed to the painter's coordinates.
void FillWood(QPainter& p, const QPainterPath& path, const WoodStyle& style);

// Frames --------------------------------------------------------------------

// A bevelled gold moulding of `width` pixels drawn along the inside of
// `outer` (a rounded rectangle with corner radius `radius`).
void DrawGoldFrame(QPainter& p, const QRectF& outer, qreal radius, qreal width);

// The polished gold of the lettering of "Tolvo", top to bottom of `bounds`.
QLinearGradient GoldLettering(const QRectF& bounds);

// A sunken well: a calm area shaded from `top` to `bottom`, with a soft
// inner shadow and a thin gold line around it. Labels drawn over the wood
// stay readable on it.
void DrawInlay(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom);

// A soft shadow inside `path`, cast by its edge when lit from `offset`'s
// opposite side: the area looks sunken.
void DrawInnerShadow(QPainter& p, const QPainterPath& path, int blur, const QColor& colour,
                     QPointF offset = {1.5, 2.0});

// A soft shadow of `path` under it, shifted by `offset`.
void DrawDropShadow(QPainter& p, const QPainterPath& path, int blur, const QColor& colour,
                    QPointF offset = {2.0, 2.0});

// Three box-blur passes over every channel (close to a Gaussian).
QImage Blur(const QImage& image, int radius);

// Text ----------------------------------------------------------------------

QFont ArabicFont(const QString& family, qreal pixelSize, bool bold);

// The largest pixel size not above `maxPx` at which `text` is at most
// `maxWidth` pixels wide (never below `minPx`).
qreal FitPixelSize(const QString& text, const QString& family, bool bold, qreal maxWidth,
                   qreal maxPx, qreal minPx);

// Draws `text` right to left with its baseline at `baseline`. `anchorX` is
// the right end of the text (Qt::AlignRight), its left end (Qt::AlignLeft)
// or its centre (Qt::AlignHCenter).
void DrawTextLine(QPainter& p, const QString& text, const QFont& font, qreal anchorX,
                  qreal baseline, Qt::Alignment align, const QBrush& brush);

// The same placement as DrawTextLine, as the rectangle handed to drawText.
QRectF TextLineRect(const QString& text, const QFont& font, qreal anchorX, qreal baseline,
                    Qt::Alignment align);

// Height of the body of an alef above the baseline; used to centre a line of
// Arabic on a row so that captions on one row share their baseline.
qreal AlefHeight(const QFont& font);

// Bounding box of the pixels that are not fully transparent.
QRect OpaqueBounds(const QImage& image);

// Bounding box, inside `area`, of the pixels where `a` and `b` differ.
QRect DifferenceBounds(const QImage& a, const QImage& b, const QRect& area);

// Colours -------------------------------------------------------------------

QColor Mix(const QColor& a, const QColor& b, float t);

}  // namespace assetgen
