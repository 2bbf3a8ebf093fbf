/*
 * Sizes, places, paints and checks single Arabic caption lines on a canvas of fixed size. Place
 * first picks a size with FittedPx. It then renders the caption onto a transparent image the size
 * of the canvas and measures the opaque pixels, which gives ink (plain letters) and mark (letters
 * with halo and shadow) in canvas coordinates. Draw and Render depend on the px and baseline that
 * Place writes, and Check only compares the rectangles that Place measured, so Place must run on
 * each caption first.
 */
#include "captions.h"

#include "paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace assetgen {

namespace {

// Multiplies the alpha of every pixel (premultiplied) by `factor`, capped.
void BoostAlpha(QImage& img, qreal factor)
{
    // The result is black with the raised alpha, which is valid premultiplied colour. For example,
    // alpha 80 × 2.5 gives 200, and alpha 120 × 2.5 gives 300, which is capped at 255.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = std::min(255, static_cast<int>(qAlpha(line[x]) * factor));
            line[x] = qRgba(0, 0, 0, a);
        }
    }
}

QString Describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

qreal CaptionPainter::FittedPx(const Caption& c) const
{
    // The room is the span less two pixels; for example, minX 10 and maxX 110 leave 98.
    const qreal room = c.maxX - c.minX - 2;
    return FitPixelSize(c.text, style_.family, style_.bold, room, c.maxPx, 7);
}

QImage CaptionPainter::Render(const Caption& c, bool lettersOnly) const
{
    // Making the image as large as the whole canvas lets OpaqueBounds return rectangles in canvas
    // coordinates.
    QImage img(canvas_, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (lettersOnly) {
        DrawTextLine(p, c.text, ArabicFont(style_.family, c.px, style_.bold), c.anchorX, c.baseline,
                     c.align, Qt::black);
    } else {
        Draw(p, c);
    }
    return img;
}

void CaptionPainter::PlaceAtOneSize(std::vector<Caption>& group, qreal maxPx) const
{
    // The first pass lowers maxPx to the smallest size that fits. For example, fits of 12, 10 and
    // 13 under a limit of 14 give 10. Each caption is then placed with that value as its limit.
    for (const Caption& c : group) maxPx = std::min(maxPx, FittedPx(c));
    for (Caption& c : group) {
        c.maxPx = maxPx;
        Place(c);
    }
}

void CaptionPainter::Place(Caption& c) const
{
    c.px = FittedPx(c);
    for (;;) {
        c.baseline = c.rowCentre + AlefHeight(ArabicFont(style_.family, c.px, style_.bold)) / 2;
        c.mark = OpaqueBounds(Render(c, false));
        // Without a cover, the first size and baseline are kept.
        if (c.within.isNull()) break;
        // Inside a cover: shrink a line taller than the cover, then slide it up
        // or down until it lies inside.
        if (c.mark.height() > c.within.height() && c.px > 8) {
            c.px -= 0.5;
            continue;
        }
        // For example, a mark whose top is at 20 inside a cover whose top is at 24 moves the
        // baseline down by 4.
        if (c.mark.top() < c.within.top()) c.baseline += c.within.top() - c.mark.top();
        if (c.mark.bottom() > c.within.bottom()) c.baseline -= c.mark.bottom() - c.within.bottom();
        break;
    }
    // The mark is measured again because the baseline may have moved after the last measurement.
    c.mark = OpaqueBounds(Render(c, false));
    c.ink = OpaqueBounds(Render(c, true));
}

void CaptionPainter::Draw(QPainter& p, const Caption& c) const
{
    const QFont font = ArabicFont(style_.family, c.px, style_.bold);
    const QRectF line = TextLineRect(c.text, font, c.anchorX, c.baseline, c.align);
    // A 12-pixel margin gives the blurred halo room to spread beyond the letters.
    const QRect area = line.toAlignedRect().adjusted(-12, -12, 12, 12);
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter q(&mask);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.translate(-area.topLeft());
        DrawTextLine(q, c.text, font, c.anchorX, c.baseline, c.align, Qt::black);
    }
    // save and restore keep the opacity and brush changes from reaching the caller's painter.
    p.save();
    if (style_.halo > 0 && style_.haloAlpha > 0) {
        QImage halo = Blur(mask, style_.halo);
        BoostAlpha(halo, 2.5);
        p.setOpacity(style_.haloAlpha / 255.0);
        p.drawImage(area.topLeft(), halo);
        p.setOpacity(1);
    }
    if (style_.shadow.alpha() > 0) {
        DrawTextLine(p, c.text, font, c.anchorX + 1, c.baseline + 1, c.align, style_.shadow);
    }
    const qreal alef = AlefHeight(font);
    // The gradient runs from one alef height above the baseline down to 0.35 of that height below
    // it.
    QLinearGradient g(0, c.baseline - alef, 0, c.baseline + alef * 0.35);
    g.setColorAt(0, style_.top);
    g.setColorAt(1, style_.bottom);
    DrawTextLine(p, c.text, font, c.anchorX, c.baseline, c.align, QBrush(g));
    p.restore();
}

QStringList CaptionPainter::Check(const std::vector<Caption>& captions,
                                  const std::vector<NamedRect>& keepClear) const
{
    QStringList problems;
    for (size_t i = 0; i < captions.size(); ++i) {
        const Caption& c = captions[i];
        // A caption with no ink gets only this one message.
        if (c.ink.isNull()) {
            problems << QStringLiteral("%1: nothing drawn").arg(c.name);
            continue;
        }
        if (c.ink.left() < c.minX || c.ink.right() > c.maxX) {
            problems << QStringLiteral("%1: letters %2 leave their room %3..%4")
                            .arg(c.name, Describe(c.ink))
                            .arg(c.minX)
                            .arg(c.maxX);
        }
        if (!c.within.isNull() && !c.within.contains(c.mark)) {
            problems << QStringLiteral("%1: %2 is not inside its cover %3")
                            .arg(c.name, Describe(c.mark), Describe(c.within));
        }
        if (!QRect(QPoint(0, 0), canvas_).contains(c.mark)) {
            problems << QStringLiteral("%1: clipped at the picture's edge").arg(c.name);
        }
        for (const auto& [what, r] : keepClear) {
            if (c.ink.intersects(r)) {
                problems << QStringLiteral("%1: letters %2 touch %3 %4")
                                .arg(c.name, Describe(c.ink), what, Describe(r));
            }
        }
        for (size_t j = i + 1; j < captions.size(); ++j) {
            // Each pair is tested once. The ink is widened by two pixels across and one pixel up
            // and down, so near misses also count as touching.
            if (c.ink.adjusted(-2, -1, 2, 1).intersects(captions[j].ink)) {
                problems << QStringLiteral("%1 and %2 touch").arg(c.name, captions[j].name);
            }
        }
    }
    return problems;
}

}  // namespace assetgen
