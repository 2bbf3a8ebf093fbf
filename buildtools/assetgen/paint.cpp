/*
 * Shared drawing helpers for the picture painters, all with no randomness beyond fixed seeds.
 * Mix32 and Hash01 turn a lattice point and seed into a number, ValueNoise smooths those numbers
 * between lattice points, and Fbm stacks octaves of them; WoodImage combines several such layers
 * into grain, and FillWood clips that texture to a path. Blur feeds the two shadow painters, which
 * DrawInlay uses in turn. The text helpers share one placement rule, so TextLineRect predicts
 * exactly the box DrawTextLine paints into.
 */
#include "paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace assetgen {

namespace {

// Scrambles the bits of h with xor-shifts and multiplications so that neighbouring inputs give
// unrelated outputs.
uint32_t Mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Wraps v into [0, period) even for negative v, where C++ % keeps the sign: Wrap(-1, 4) gives -1 %
// 4 = -1, then 3. A period of zero or less leaves v as it is, which is how the default arguments
// mean "no tiling".
int Wrap(int v, int period)
{
    if (period <= 0) return v;
    v %= period;
    return v < 0 ? v + period : v;
}

// Smoothstep: zero slope at 0 and 1, so the noise has no creases along lattice lines; Smooth(0.25)
// = 0.0625 * 2.5 = 0.15625.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float Hash01(int x, int y, uint32_t seed)
{
    // The y coordinate and seed are hashed first and then combined with the scaled x, so swapping
    // x and y gives a different value.
    const uint32_t h = Mix32(static_cast<uint32_t>(x) * 0x9E3779B1U ^
                             Mix32(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
    // Keeps the top 24 bits and divides by 2^24, so the largest result is (2^24 - 1) / 2^24, just
    // under 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1U << 24);
}

float ValueNoise(float x, float y, uint32_t seed, int periodX, int periodY)
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // Interpolation weights inside the cell; for x = 2.25, ix = 2 and tx = Smooth(0.25) = 0.15625.
    const float tx = Smooth(x - fx);
    const float ty = Smooth(y - fy);
    // Wrapping the lattice indices, not x itself, makes cell period-1 blend back into cell 0, so
    // the texture tiles.
    const int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    const int y0 = Wrap(iy, periodY), y1 = Wrap(iy + 1, periodY);
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    // Bilinear blend of the four corner hashes: along x on the bottom and top rows, then between
    // the two rows by ty.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, int octaves, uint32_t seed, int periodX, int periodY)
{
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, 101 apart, so the layers are not copies of one another at
        // different scales.
        sum += amp * ValueNoise(x, y, seed + 101U * o, periodX, periodY);
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        // The period doubles with the frequency so that every octave still wraps at the same place
        // in the caller's coordinates.
        periodX *= 2;
        periodY *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in [0, 1]; with 3 octaves norm is 1 + 0.5
    // + 0.25 = 1.75.
    return sum / norm;
}

QColor Mix(const QColor& a, const QColor& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QImage WoodImage(QSize size, const WoodStyle& s, QPoint origin)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (int py = 0; py < size.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(py));
        // Texture coordinates are offset by origin, so pieces cut at different places line up as
        // one board.
        const int y = py + origin.y();
        for (int px = 0; px < size.width(); ++px) {
            const int x = px + origin.x();
            // Growth rings across the grain: long gentle bends, a little wobble,
            // and uneven spacing from ring to ring.
            const float bend = (Fbm(x / 380.0f, y / 90.0f, 3, s.seed) - 0.5f) * s.warp;
            const float wobble = (Fbm(x / 60.0f, y / 30.0f, 2, s.seed + 7) - 0.5f) * s.warp * 0.12f;
            const float u = y + bend + wobble;
            const float r = u / s.ringSpacing + 1.6f * Fbm(x / 500.0f, u / 70.0f, 2, s.seed + 13);
            // Position within the current ring, 0 to 1.
            const float f = r - std::floor(r);
            const float d = (f - 0.55f) / 0.085f;
            // A narrow Gaussian peaked at f = 0.55: at f = 0.64, d is about 1.06 and late about
            // 0.33, so each ring's dark band is only a few hundredths of a ring wide.
            const float late = std::exp(-d * d);  // the thin dark late wood
            // Long thin fibres along the grain.
            const float fibre = Fbm(x / s.streakLength, y / 0.9f, 3, s.seed + 31) - 0.5f;
            // Unsmoothed per-pixel speckle.
            const float dust = Hash01(x, y, s.seed + 57) - 0.5f;
            const float shade = Fbm(x / 170.0f, y / 60.0f, 2, s.seed + 77) - 0.5f;
            // Brightness from the base 0.72: the late wood darkens by up to 0.5, f darkens
            // steadily across each ring, and fibres, speckle and broad shading add their
            // variations.
            float t =
                0.72f - 0.5f * late - 0.18f * f + s.fibre * fibre + 0.05f * dust + 0.45f * shade;
            t = std::clamp(t, 0.0f, 1.0f);
            const QColor c = Mix(s.dark, s.light, t);
            // Every pixel is written fully opaque, so the premultiplied format holds plain colour
            // values.
            line[px] = qRgb(c.red(), c.green(), c.blue());
        }
    }
    return img;
}

void FillWood(QPainter& p, const QPainterPath& path, const WoodStyle& style)
{
    // Padded by one pixel on each side so the partly covered pixels along an antialiased path edge
    // still find wood under them.
    const QRect r = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    const QImage wood = WoodImage(r.size(), style, r.topLeft());
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    p.drawImage(r.topLeft(), wood);
    p.restore();
}

QImage Blur(const QImage& image, int radius)
{
    // Works on a premultiplied copy so colours fade together with alpha; a radius of zero or less
    // returns just that copy.
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0) return src;
    const int w = src.width(), h = src.height();
    // One line's four channels, copied out before the line is overwritten in place; sized for the
    // longer of the two directions.
    std::vector<int> buf(static_cast<size_t>(std::max(w, h)) * 4);
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> QRgb& {
                return horizontal ? reinterpret_cast<QRgb*>(src.scanLine(l))[i]
                                  : reinterpret_cast<QRgb*>(src.scanLine(i))[l];
            };
            for (int i = 0; i < n; ++i) {
                const QRgb c = at(i);
                // buf holds alpha first, then red, green, blue; the write-back below reorders them
                // for qRgba.
                buf[i * 4] = qAlpha(c), buf[i * 4 + 1] = qRed(c), buf[i * 4 + 2] = qGreen(c),
                        buf[i * 4 + 3] = qBlue(c);
            }
            int sum[4] = {0, 0, 0, 0};
            const int span = 2 * radius + 1;
            // Primes the running sum for pixel 0; positions before the start count as zero, so
            // edges fade towards transparent.
            for (int i = -radius; i <= radius; ++i) {
                const int k = std::clamp(i, 0, n - 1);
                for (int ch = 0; ch < 4; ++ch) sum[ch] += (i >= 0 && i < n) ? buf[k * 4 + ch] : 0;
            }
            for (int i = 0; i < n; ++i) {
                // Truncating integer average of span pixels; with radius 1 the first output is (0
                // + buf0 + buf1) / 3.
                at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                // Slides the window one step: drops the pixel leaving on the left and adds the one
                // entering on the right, if it exists.
                const int out = i - radius, in = i + radius + 1;
                for (int ch = 0; ch < 4; ++ch) {
                    if (out >= 0) sum[ch] -= buf[out * 4 + ch];
                    if (in < n) sum[ch] += buf[in * 4 + ch];
                }
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    return src;
}

void DrawInnerShadow(QPainter& p, const QPainterPath& path, int blur, const QColor& colour,
                     QPointF offset)
{
    // Room for the spread of three blur passes of blur pixels each, plus a little; blur 3 gives a
    // margin of 13.
    const int m = blur * 3 + 4;
    const QRect b = path.boundingRect().toAlignedRect().adjusted(-m, -m, m, m);
    QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
    // Everything outside the shifted path stays filled with the shadow colour; blurring lets it
    // bleed into the hole cut below.
    img.fill(colour);
    {
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        q.setCompositionMode(QPainter::CompositionMode_Clear);
        // Maps the path into the image, shifted by offset so the shadow falls deeper on the side
        // the offset points to.
        q.translate(QPointF(-b.topLeft()) + offset);
        q.fillPath(path, Qt::black);
    }
    img = Blur(img, blur);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Only the part inside the path is shown, so the bled-in colour darkens the inside of its
    // edges.
    p.setClipPath(path, Qt::IntersectClip);
    p.drawImage(b.topLeft(), img);
    p.restore();
}

void DrawDropShadow(QPainter& p, const QPainterPath& path, int blur, const QColor& colour,
                    QPointF offset)
{
    const int m = blur * 3 + 4;
    const QRect b = path.boundingRect().toAlignedRect().adjusted(-m, -m, m, m);
    QImage img(b.size(), QImage::Format_ARGB32_Premultiplied);
    // Unlike the inner shadow, only the shifted path carries colour and nothing clips the result,
    // so it spreads out round the shape.
    img.fill(Qt::transparent);
    {
        QPainter q(&img);
        q.setRenderHint(QPainter::Antialiasing);
        q.translate(QPointF(-b.topLeft()) + offset);
        q.fillPath(path, colour);
    }
    img = Blur(img, blur);
    p.drawImage(b.topLeft(), img);
}

void DrawGoldFrame(QPainter& p, const QRectF& outer, qreal radius, qreal width)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath out;
    out.addRoundedRect(outer, radius, radius);
    QPainterPath in;
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    // Clamped so a frame wider than its radius gets square inner corners instead of a negative
    // radius.
    const qreal ir = std::max<qreal>(0, radius - width);
    in.addRoundedRect(inner, ir, ir);
    const QPainterPath ring = out.subtracted(in);

    // Metal: bright along the top left, deep towards the bottom right.
    QLinearGradient g(outer.topLeft(), outer.bottomRight());
    g.setColorAt(0.00, QColor(255, 236, 160));
    g.setColorAt(0.18, QColor(214, 168, 60));
    g.setColorAt(0.35, QColor(255, 228, 130));
    g.setColorAt(0.55, QColor(176, 128, 36));
    g.setColorAt(0.75, QColor(232, 190, 84));
    g.setColorAt(1.00, QColor(120, 82, 20));
    p.fillPath(ring, g);

    // The bevel: light on the outer top-left half, shade on the inner one.
    const qreal half = width / 2;
    QPainterPath mid;
    // Centre line of the moulding; with width 14 and radius 28 it sits 7 pixels in with radius 21.
    mid.addRoundedRect(outer.adjusted(half, half, -half, -half), radius - half, radius - half);
    QLinearGradient bevel(outer.topLeft(), outer.bottomLeft());
    bevel.setColorAt(0, QColor(255, 250, 210, 150));
    bevel.setColorAt(0.5, QColor(255, 240, 180, 40));
    bevel.setColorAt(1, QColor(90, 60, 10, 90));
    p.setClipPath(ring);
    // A pen a quarter of the moulding width, at least 1 pixel; clipped to the ring so it cannot
    // spill past either edge.
    p.setPen(QPen(QBrush(bevel), std::max<qreal>(1.0, width / 4)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(mid);
    p.setClipping(false);

    // Crisp dark edges on both sides of the moulding.
    p.setPen(QPen(QColor(60, 34, 8, 220), 1.0));
    // Inset by half a pixel so a 1-pixel pen covers whole pixels along the outer edge.
    p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(50, 28, 6, 230), 1.0));
    // Outset by half a pixel so the dark inner edge lies on the moulding rather than inside the
    // frame's opening.
    p.drawRoundedRect(inner.adjusted(-0.5, -0.5, 0.5, 0.5), ir + 0.5, ir + 0.5);
    p.setPen(QPen(QColor(255, 245, 200, 120), 1.0));
    p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1, radius - 1);
    p.restore();
}

void DrawInlay(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
    // Drawn after the fill and before the gold line so the line stays crisp on top of the shadow.
    DrawInnerShadow(p, path, 3, QColor(0, 0, 0, 200), {1.5, 2.5});
    p.setBrush(Qt::NoBrush);
    QLinearGradient gold(r.topLeft(), r.bottomRight());
    gold.setColorAt(0, QColor(120, 84, 24));
    gold.setColorAt(0.35, QColor(240, 204, 110));
    gold.setColorAt(0.7, QColor(190, 140, 44));
    gold.setColorAt(1, QColor(110, 74, 18));
    p.setPen(QPen(QBrush(gold), 1.5));
    // Sits one pixel outside the well; its radius grows by the same pixel to keep the corners
    // concentric.
    p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    p.restore();
}

QFont ArabicFont(const QString& family, qreal pixelSize, bool bold)
{
    QFont f(family);
    // Pictures are painted at 96 dots per inch: a point is 4/3 of a pixel,
    // and point sizes may be fractional where pixel sizes may not.
    f.setPointSizeF(std::max<qreal>(1, pixelSize) * 0.75);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

qreal FitPixelSize(const QString& text, const QString& family, bool bold, qreal maxWidth,
                   qreal maxPx, qreal minPx)
{
    // Tries sizes from maxPx down in half-pixel steps and takes the first that fits; if none above
    // minPx fits, or maxPx is not above minPx, minPx is returned even when the text is still too
    // wide.
    for (qreal px = maxPx; px > minPx; px -= 0.5) {
        const QFontMetricsF fm(ArabicFont(family, px, bold));
        if (fm.horizontalAdvance(text) <= maxWidth) return px;
    }
    return minPx;
}

QRectF TextLineRect(const QString& text, const QFont& font, qreal anchorX, qreal baseline,
                    Qt::Alignment align)
{
    const QFontMetricsF fm(font);
    // Two pixels of slack beyond the measured advance.
    const qreal w = fm.horizontalAdvance(text) + 2;
    // Right alignment is the default; AlignHCenter is tested last, so it wins when both it and
    // AlignLeft are set.
    qreal left = anchorX - w;
    if (align & Qt::AlignLeft) left = anchorX;
    if (align & Qt::AlignHCenter) left = anchorX - w / 2;
    // Top at baseline minus ascent, so drawing with AlignTop puts the text's baseline exactly at
    // baseline.
    return QRectF(left, baseline - fm.ascent(), w, fm.height());
}

void DrawTextLine(QPainter& p, const QString& text, const QFont& font, qreal anchorX,
                  qreal baseline, Qt::Alignment align, const QBrush& brush)
{
    const QRectF r = TextLineRect(text, font, anchorX, baseline, align);
    QTextOption opt(Qt::AlignRight | Qt::AlignTop);
    if (align & Qt::AlignLeft) opt.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (align & Qt::AlignHCenter) opt.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    opt.setTextDirection(Qt::RightToLeft);
    // No wrapping, so text too long for the rectangle stays on one line instead of breaking.
    opt.setWrapMode(QTextOption::NoWrap);
    p.save();
    p.setFont(font);
    // The pen takes the brush, so a gradient brush colours the glyphs.
    p.setPen(QPen(brush, 1));
    p.drawText(r, text, opt);
    p.restore();
}

qreal AlefHeight(const QFont& font)
{
    const QFontMetricsF fm(font);
    // The tight box of U+0627 has its top above the baseline, at a negative y; negating it gives a
    // positive height.
    return -fm.tightBoundingRect(QString(QChar(0x0627))).top();
}

QRect OpaqueBounds(const QImage& image)
{
    int l = image.width(), t = image.height(), r = -1, b = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha up to 8 is ignored, so faint leftovers of blur or antialiasing do not widen
            // the box.
            if (qAlpha(line[x]) > 8) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        }
    }
    // An empty QRect means the image has no such pixels; otherwise the corners are inclusive.
    if (r < 0) return {};
    return QRect(QPoint(l, t), QPoint(r, b));
}

QRect DifferenceBounds(const QImage& a, const QImage& b, const QRect& area)
{
    // Only pixels inside both images and the area are compared.
    const QRect r = area.intersected(a.rect()).intersected(b.rect());
    int l = INT_MAX, t = INT_MAX, rr = -1, bb = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // Compares the whole ARGB value, so a change in alpha alone counts as a difference.
            if (a.pixel(x, y) != b.pixel(x, y)) {
                l = std::min(l, x);
                rr = std::max(rr, x);
                t = std::min(t, y);
                bb = std::max(bb, y);
            }
        }
    }
    // Empty when no pixel differs.
    if (rr < 0) return {};
    return QRect(QPoint(l, t), QPoint(rr, bb));
}

QLinearGradient GoldLettering(const QRectF& bounds)
{
    QLinearGradient gold(bounds.topLeft(), bounds.bottomLeft());
    gold.setColorAt(0, QColor(255, 250, 214));
    // The step from bright gold at 0.45 to dark gold at 0.55 draws a sharp band across the middle
    // of the letters.
    gold.setColorAt(0.45, QColor(246, 206, 96));
    gold.setColorAt(0.55, QColor(206, 150, 40));
    gold.setColorAt(1, QColor(250, 214, 120));
    return gold;
}

}  // namespace assetgen
