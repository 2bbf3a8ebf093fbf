#include "document_art.h"

#include "art_recorder.h"
#include "paint.h"
#include "pdf_canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>

namespace assetgen {

namespace {

// The pictures are drawn in design pixels (the background's grid of 718 x
// 1047 over the printable area, 205 x 292 mm; a caption's grid of one pixel
// a unit of 1/96 inch) and painted at 300 dpi at their printed size, so that
// they print sharp.
constexpr qreal kPrintDpi = 300;
constexpr qreal kDotsPerMeter = kPrintDpi / 0.0254;
constexpr QSize kPage(718, 1047);
constexpr QSize kPrintPage(2421, 3449);  // 205 x 292 mm at 300 dpi
constexpr qreal kPxPerMmX = 718.0 / 205.0;
constexpr qreal kPxPerMmY = 1047.0 / 292.0;
constexpr qreal kPageScaleX = qreal(kPrintPage.width()) / kPage.width();
constexpr qreal kPageScaleY = qreal(kPrintPage.height()) / kPage.height();
constexpr qreal kCaptionScale = kPrintDpi / 96;

// A transparent layer of the background at print resolution; its painter
// takes design pixels.
QImage PageLayer()
{
    QImage img(kPrintPage, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

void ToDesign(QPainter& p) { p.scale(kPageScaleX, kPageScaleY); }

// The inked part of a layer, in design pixels.
QRect DesignBounds(const QImage& layer)
{
    const QRect r = OpaqueBounds(layer);
    return QRectF(r.x() / kPageScaleX, r.y() / kPageScaleY, r.width() / kPageScaleX,
                  r.height() / kPageScaleY)
        .toAlignedRect();
}

void MarkPrintDpi(QImage& img)
{
    img.setDotsPerMeterX(qRound(kDotsPerMeter));
    img.setDotsPerMeterY(qRound(kDotsPerMeter));
}

qreal X(qreal mm) { return mm * kPxPerMmX; }
qreal Y(qreal mm) { return mm * kPxPerMmY; }
QRectF Mm(qreal left, qreal top, qreal right, qreal bottom)
{
    return QRectF(QPointF(X(left), Y(top)), QPointF(X(right), Y(bottom)));
}

// The words a picture shows with where they are inked, which it carries for
// the text layer of PDFs (tolvo::report::kPictureWordsText).
using Words = std::vector<std::pair<QString, QRect>>;

void CarryWords(QImage& img, const Words& words, qreal scaleX, qreal scaleY)
{
    QString text;
    for (const auto& [line, r] : words)
        text += QStringLiteral("%1 %2 %3 %4 %5\n")
                    .arg(qRound(r.x() * scaleX))
                    .arg(qRound(r.y() * scaleY))
                    .arg(qRound(r.width() * scaleX))
                    .arg(qRound(r.height() * scaleY))
                    .arg(line);
    img.setText(QLatin1String(tolvo::report::kPictureWordsText), text);
}

const QString kNaskh = QStringLiteral("Noto Naskh Arabic");
const QString kSans = QStringLiteral("Noto Sans Arabic");
const QString kKufi = QStringLiteral("Noto Kufi Arabic");

// Where the letters of a line would ink the page, in design pixels.
QRect InkBounds(const QString& text, const QFont& font, qreal anchorX, qreal baseline,
                Qt::Alignment align)
{
    QImage img = PageLayer();
    QPainter q(&img);
    ToDesign(q);
    q.setRenderHint(QPainter::TextAntialiasing);
    DrawTextLine(q, text, font, anchorX, baseline, align, Qt::black);
    q.end();
    return DesignBounds(img);
}

// A soft shadow of a centred line, shifted by `offset`. It is blurred on a
// layer of the painter's resolution (at least the design's: a recorded
// shadow is smoothed when scaled) cut to the letters and the blur.
void DrawSoftShadow(QPainter& p, const QString& text, const QFont& font, qreal centreX,
                    qreal baseline, const QColor& colour, QPointF offset)
{
    const QTransform device = p.deviceTransform();
    const qreal sx = std::max<qreal>(1, device.m11()), sy = std::max<qreal>(1, device.m22());
    const int radius = qRound(sx);
    QImage layer(qCeil(kPage.width() * sx), qCeil(kPage.height() * sy),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter q(&layer);
        q.scale(sx, sy);
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        DrawTextLine(q, text, font, centreX, baseline, Qt::AlignHCenter, colour);
    }
    // Three box passes reach three radii beyond the letters.
    const int reach = 3 * radius + 1;
    const QRect cut = OpaqueBounds(layer).adjusted(-reach, -reach, reach, reach) & layer.rect();
    const QRectF place(offset.x() + cut.x() / sx, offset.y() + cut.y() / sy, cut.width() / sx,
                       cut.height() / sy);
    p.drawImage(place, Blur(layer.copy(cut), radius));
}

// The state's name between two rules, across the top of the page.
void DrawStateName(QPainter& p, Document which, QStringList& problems, Words& words)
{
    const QString name = QStringLiteral("الجمهورية الجزائرية الديموقراطية الشعبية");
    const QRectF band = Mm(13, 7, 195, 18);
    // The two rules: a thick and a thin line, mirrored.
    const QColor rule(90, 90, 90);
    p.fillRect(QRectF(band.left(), band.top(), band.width(), 2.2), rule);
    p.fillRect(QRectF(band.left(), band.top() + 4, band.width(), 0.8), rule);
    p.fillRect(QRectF(band.left(), band.bottom() - 2.2, band.width(), 2.2), rule);
    p.fillRect(QRectF(band.left(), band.bottom() - 4.8, band.width(), 0.8), rule);

    const QRectF room = band.adjusted(10, 6, -10, -6);
    const bool statement = which == Document::AnnualStatement;
    const QString family = statement ? kKufi : kNaskh;
    qreal px = FitPixelSize(name, family, true, room.width(), 30, 10);
    QFont font = ArabicFont(family, px, true);
    // Keep the whole line, dots and tails included, between the rules.
    for (;;) {
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(name);
        if (ink.height() <= room.height() || px < 10) break;
        px -= 0.5;
        font = ArabicFont(family, px, true);
    }
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(name);
    const qreal baseline = room.center().y() - ink.center().y();
    const qreal cx = band.center().x();

    const QRect nameInk = InkBounds(name, font, cx, baseline, Qt::AlignHCenter);
    if (!room.adjusted(-3, -3, 3, 3).toAlignedRect().contains(nameInk))
        problems << QStringLiteral("state name leaves its band");
    words.emplace_back(name, nameInk);
    auto letters = [&](const QColor& colour, QPointF shift) {
        DrawTextLine(p, name, font, cx + shift.x(), baseline + shift.y(), Qt::AlignHCenter, colour);
    };
    if (statement) {
        // Squarer letters, white with a grey outline and a light shadow.
        DrawSoftShadow(p, name, font, cx + 1.5, baseline + 1.5, QColor(170, 170, 170), {});
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy) letters(QColor(110, 110, 110), QPointF(dx, dy));
        letters(Qt::white, {});
    } else {
        // White letters standing out of the paper on a grey shadow.
        const QColor shadow(120, 120, 120);
        DrawSoftShadow(p, name, font, cx, baseline, shadow, QPointF(3, 2));
        letters(shadow, QPointF(2, 2));
        letters(QColor(200, 200, 200), QPointF(-1, -1));
        letters(Qt::white, {});
    }
}

// The sector's emblem: a seal with a gear round an open book.
void DrawEmblem(QPainter& p, QPointF c, qreal r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor green(0, 110, 60), deep(0, 70, 40), gold(196, 150, 40);
    // Outer ring.
    QRadialGradient face(c - QPointF(r * 0.3, r * 0.3), r * 1.4);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(226, 240, 230));
    p.setPen(QPen(deep, 2.2));
    p.setBrush(face);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(gold, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r - 4, r - 4);
    // Gear: a toothed ring.
    const qreal gr = r * 0.62, teeth = 14;
    QPainterPath gear;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = 2 * M_PI * i / (teeth * 4);
        const qreal rr = (i % 4 == 0 || i % 4 == 1) ? gr : gr * 0.84;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * rr;
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, gr * 0.66, gr * 0.66);
    p.fillPath(gear.subtracted(hole), green);
    // Open book in the middle of the gear.
    const qreal bw = gr * 0.55, bh = gr * 0.38;
    const QPointF bc = c + QPointF(0, bh * 0.15);
    for (int side = -1; side <= 1; side += 2) {
        QPainterPath page;
        page.moveTo(bc + QPointF(0, bh * 0.5));
        page.lineTo(bc + QPointF(0, -bh * 0.45));
        page.quadTo(bc + QPointF(side * bw * 0.5, -bh * 0.75), bc + QPointF(side * bw, -bh * 0.5));
        page.lineTo(bc + QPointF(side * bw, bh * 0.72));
        page.quadTo(bc + QPointF(side * bw * 0.5, bh * 0.45), bc + QPointF(0, bh * 0.5));
        page.closeSubpath();
        p.setPen(QPen(deep, 1.1));
        p.setBrush(QColor(250, 246, 230));
        p.drawPath(page);
        p.setPen(QPen(QColor(120, 120, 110), 0.7));
        for (int l = 1; l <= 3; ++l) {
            const qreal y = -bh * 0.35 + l * bh * 0.22;
            p.drawLine(bc + QPointF(side * bw * 0.18, y),
                       bc + QPointF(side * bw * 0.82, y + bh * 0.06));
        }
    }
    // Star above the book.
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal rr = (i % 2 == 0) ? gr * 0.16 : gr * 0.065;
        const qreal a = -M_PI / 2 + M_PI * i / 5;
        const QPointF pt = c + QPointF(0, -gr * 0.38) + QPointF(std::cos(a), std::sin(a)) * rr;
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.fillPath(star, QColor(200, 20, 40));
    // Dots round the ring, like the beads of a seal.
    p.setPen(Qt::NoPen);
    p.setBrush(deep);
    for (int i = 0; i < 28; ++i) {
        const qreal a = 2 * M_PI * i / 28;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * (r * 0.82), 1.1, 1.1);
    }
    p.restore();
}

// The banner: the emblem at its left end, a green sweep, the framed title.
void DrawBanner(QPainter& p, Document which, QStringList& problems, Words& words)
{
    const QRectF banner = Mm(16, 42, 191, 63);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(banner, 10, 10);
    QLinearGradient paper(banner.topLeft(), banner.bottomLeft());
    paper.setColorAt(0, QColor(244, 251, 246));
    paper.setColorAt(1, QColor(226, 242, 232));
    p.fillPath(shape, paper);

    // The sweep: a broad green band rising from the bottom left to the top
    // right, with a thin companion stripe, clipped to the banner.
    p.setClipPath(shape);
    const qreal l = banner.left(), t = banner.top(), w = banner.width(), h = banner.height();
    QPainterPath sweep;
    sweep.moveTo(l + w * 0.10, t + h);
    sweep.cubicTo(QPointF(l + w * 0.35, t + h * 0.95), QPointF(l + w * 0.55, t + h * 0.2),
                  QPointF(l + w * 0.80, t));
    sweep.lineTo(l + w * 0.92, t);
    sweep.cubicTo(QPointF(l + w * 0.64, t + h * 0.3), QPointF(l + w * 0.45, t + h * 1.05),
                  QPointF(l + w * 0.22, t + h));
    sweep.closeSubpath();
    QLinearGradient g(QPointF(l, t + h), QPointF(l + w, t));
    g.setColorAt(0, QColor(0, 120, 64, 255));
    g.setColorAt(0.5, QColor(40, 160, 90, 150));
    g.setColorAt(1, QColor(0, 110, 60, 230));
    p.fillPath(sweep, g);
    QPainterPath stripe;
    stripe.moveTo(l + w * 0.25, t + h);
    stripe.cubicTo(QPointF(l + w * 0.47, t + h * 0.9), QPointF(l + w * 0.66, t + h * 0.25),
                   QPointF(l + w * 0.96, t));
    p.setPen(QPen(QColor(0, 100, 55, 170), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stripe);
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 90, 50), 1.6));
    p.drawPath(shape);

    // Emblem at the left end.
    DrawEmblem(p, QPointF(banner.left() + h * 0.5 + 6, banner.center().y()), h * 0.5 - 3);

    // The framed title at the right end.
    const QRectF box = Mm(110, 46, 184, 59);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRect(box.translated(2.5, 2.5));
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 2.0));
    p.drawRect(box);
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(3, 3, -3, -3));
    p.restore();

    const QString title = which == Document::MonthlySlip ? QStringLiteral("كشف الأجر الشهري")
                                                         : QStringLiteral("كشف الأجر السنوي");
    const QRectF room = box.adjusted(10, 6, -10, -6);
    qreal px = FitPixelSize(title, kNaskh, true, room.width(), 30, 10);
    QFont font = ArabicFont(kNaskh, px, true);
    while (QFontMetricsF(font).tightBoundingRect(title).height() > room.height() && px > 10) {
        px -= 0.5;
        font = ArabicFont(kNaskh, px, true);
    }
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(title);
    const qreal baseline = room.center().y() - ink.center().y();
    const QRect titleInk = InkBounds(title, font, room.center().x(), baseline, Qt::AlignHCenter);
    if (!room.adjusted(-2, -2, 2, 2).toAlignedRect().contains(titleInk))
        problems << QStringLiteral("banner title leaves its box");
    words.emplace_back(title, titleInk);
    DrawTextLine(p, title, font, room.center().x(), baseline, Qt::AlignHCenter, QColor(140, 0, 0));
}

// One black label of the identity block, right aligned in its place.
void DrawLabel(QPainter& p, const QString& text, const QRectF& place, qreal px,
               QStringList& problems, Words& words)
{
    const QFont font = ArabicFont(kSans, px, true);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const qreal baseline = place.center().y() - ink.center().y();
    const QRect inked = InkBounds(text, font, place.right(), baseline, Qt::AlignRight);
    if (!place.adjusted(-1, -3, 1, 3).toAlignedRect().contains(inked))
        problems << QStringLiteral("label %1 leaves its place").arg(text);
    words.emplace_back(text, inked);
    DrawTextLine(p, text, font, place.right(), baseline, Qt::AlignRight, Qt::black);
}

// The whole background in design pixels, on any device.
void DrawDocumentBackground(QPainter& p, Document which, QStringList& problems, Words& words)
{
    p.setRenderHint(QPainter::Antialiasing);
    DrawStateName(p, which, problems, words);
    DrawBanner(p, which, problems, words);
    const bool statement = which == Document::AnnualStatement;
    const qreal right = statement ? 186 : 182;
    const std::pair<QString, QRectF> labels[] = {
        {QStringLiteral("الاسم واللقب :"), Mm(statement ? 160 : 156, 73, right, 78)},
        {QStringLiteral("منصب العمل :"), Mm(156, 80, right, 85)},
        {QStringLiteral("الحالة العائلية :"), Mm(156, 96.5, right, 100.5)},
    };
    // The three labels share one size, the largest at which each fits.
    qreal px = 16;
    for (const auto& [text, place] : labels)
        px = std::min(px, FitPixelSize(text, kSans, true, place.width(), 16, 8));
    for (const auto& [text, place] : labels) DrawLabel(p, text, place, px, problems, words);
}

}  // namespace

QImage PaintDocumentBackground(Document which, QStringList& problems)
{
    // Marked 300 dpi once painted: while painting it has the 96 dpi of the
    // layers, which is what the fonts' point sizes are meant for.
    QImage img(kPrintPage, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    ToDesign(p);
    Words words;
    DrawDocumentBackground(p, which, problems, words);
    p.end();
    MarkPrintDpi(img);
    CarryWords(img, words, kPageScaleX, kPageScaleY);
    return img;
}

tolvo::report::VectorArt RecordDocumentBackground(Document which)
{
    ArtRecorder recorder(kPage);
    QPainter p(&recorder);
    QStringList told;  // the same layout as the picture's, which tells its faults
    Words words;
    DrawDocumentBackground(p, which, told, words);
    p.end();
    return recorder.art();
}

namespace {

// A caption picture: the words centred on `background` in `colour`.
QImage CaptionPicture(QSize size, const QString& text, const QBrush& letters,
                      const QColor& background, qreal maxPx, QStringList& problems,
                      const QColor& shadow = QColor())
{
    const QSize print(qRound(size.width() * kCaptionScale), qRound(size.height() * kCaptionScale));
    QImage img(print, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    MarkPrintDpi(img);
    const QRectF room = QRectF(QPointF(0, 0), size).adjusted(3, 1, -3, -1);
    qreal px = FitPixelSize(text, kSans, true, room.width() - 2, maxPx, 7);
    QFont font = ArabicFont(kSans, px, true);
    while (QFontMetricsF(font).tightBoundingRect(text).height() > room.height() - 2 && px > 7) {
        px -= 0.5;
        font = ArabicFont(kSans, px, true);
    }
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    const qreal baseline = room.center().y() - ink.center().y();
    QImage words(print, QImage::Format_ARGB32_Premultiplied);
    words.fill(Qt::transparent);
    {
        QPainter q(&words);
        q.scale(kCaptionScale, kCaptionScale);
        q.setRenderHint(QPainter::TextAntialiasing);
        if (shadow.isValid())
            DrawTextLine(q, text, font, room.center().x() + 1.5, baseline + 1.5, Qt::AlignHCenter,
                         shadow);
        DrawTextLine(q, text, font, room.center().x(), baseline, Qt::AlignHCenter, letters);
    }
    const QRect inked = OpaqueBounds(words);
    const QRectF mark(inked.x() / kCaptionScale, inked.y() / kCaptionScale,
                      inked.width() / kCaptionScale, inked.height() / kCaptionScale);
    if (mark.left() < 1 || mark.top() < 0 || mark.right() > size.width() - 1 ||
        mark.bottom() > size.height())
        problems << QStringLiteral("caption %1 does not fit its picture").arg(text);
    QPainter p(&img);
    p.drawImage(0, 0, words);
    p.end();
    CarryWords(img, {{text, inked}}, 1, 1);
    return img;
}

}  // namespace

std::vector<std::pair<QString, QImage>> PaintDocumentCaptions(QStringList& problems)
{
    std::vector<std::pair<QString, QImage>> out;
    out.emplace_back("caption_base.png",
                     CaptionPicture(QSize(113, 30), QStringLiteral("الأجر القاعدي"), Qt::black,
                                    Qt::transparent, 20, problems));
    out.emplace_back("caption_gross.png",
                     CaptionPicture(QSize(78, 22), QStringLiteral("الأجر الخام"), QColor(0, 100, 0),
                                    QColor(0xE1, 0xFF, 0xE1), 16, problems));
    out.emplace_back("caption_family.png",
                     CaptionPicture(QSize(104, 18), QStringLiteral("المنح العائلية"),
                                    QColor(0, 0, 128), QColor(0xE8, 0xFA, 0xFF), 14, problems));
    out.emplace_back("caption_deductions.png",
                     CaptionPicture(QSize(81, 18), QStringLiteral("الإقتطاعات"), QColor(139, 0, 0),
                                    QColor(0xFF, 0xD8, 0xD9), 14, problems));
    QLinearGradient gold(0, 4, 0, 32);
    gold.setColorAt(0, QColor(255, 214, 0));
    gold.setColorAt(0.5, QColor(250, 170, 20));
    gold.setColorAt(1, QColor(230, 110, 0));
    out.emplace_back("caption_net.png",
                     CaptionPicture(QSize(217, 36), QStringLiteral("الراتب الشهري الصافي"),
                                    QBrush(gold), QColor(0xEE, 0xEE, 0xEE), 26, problems,
                                    QColor(120, 120, 120)));
    return out;
}

}  // namespace assetgen
