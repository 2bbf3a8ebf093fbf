// Vector art: its file form, and cairo's replay of it against Qt's painting
// of the same operations.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <cmath>

#include "pdf_art.h"
#include "pdf_art_cairo.h"

namespace tolvo::report {
namespace {

// Builds a closed star of 2 * points vertices that alternate between the outer and inner radius,
// in steps of pi / points. With 40 points that is 80 vertices, and the first lies at centre +
// (outer, 0).
QPainterPath Star(QPointF centre, qreal outer, qreal inner, int points)
{
    QPainterPath star;
    for (int i = 0; i < 2 * points; ++i) {
        const qreal r = i % 2 ? inner : outer, a = M_PI * i / points;
        const QPointF p = centre + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    return star;
}

// A Fill operation whose transform defaults to the identity.
ArtOp Fill(const QPainterPath& path, const QBrush& brush, QTransform at = {})
{
    ArtOp op;
    op.kind = ArtOp::Kind::Fill;
    op.path = path;
    op.brush = brush;
    op.transform = at;
    return op;
}

// One operation of each kind and brush: a clipped linear gradient with
// translucent stops, a radial one, a thick bevelled stroke, a star filled
// twice at two places in two colours (stored once as a mask), a shadow
// image of one colour and an image of several.
VectorArt SampleArt()
{
    // Art units; both painters multiply them by the scale they are given.
    VectorArt art;
    art.size = QSizeF(80, 60);
    QLinearGradient sweep(0, 0, 80, 0);
    sweep.setColorAt(0, QColor(0, 120, 64));
    sweep.setColorAt(0.5, QColor(40, 160, 90, 150));
    sweep.setColorAt(1, QColor(0, 110, 60, 230));
    QPainterPath band;
    band.addRect(0, 0, 80, 20);
    ArtOp clipped = Fill(band, sweep);
    // The clip is an ellipse inside the band, so the gradient shows only where the two overlap.
    clipped.clipped = true;
    clipped.clip.addEllipse(QPointF(40, 10), 38, 12);
    art.ops.push_back(clipped);

    QRadialGradient face(QPointF(12, 34), 16, QPointF(8, 30));
    face.setColorAt(0, Qt::white);
    face.setColorAt(1, QColor(20, 90, 200));
    QPainterPath disc;
    disc.addEllipse(QPointF(15, 40), 12, 12);
    art.ops.push_back(Fill(disc, face));

    ArtOp frame;
    frame.kind = ArtOp::Kind::Stroke;
    frame.path.addRect(32, 26, 18, 12);
    frame.pen = QPen(QColor(140, 0, 0), 3);  // Qt's bevelled joins and square caps
    // A non-uniform scale also stretches the 3-unit pen, so both painters must scale stroke widths
    // the same way.
    frame.transform = QTransform::fromScale(1.2, 1.1);
    art.ops.push_back(frame);

    // One path used by two ops 2 units apart: grey first, then yellow on top, leaving a grey
    // offset edge.
    const QPainterPath star = Star({}, 9, 4, 40);
    art.ops.push_back(Fill(star, QColor(120, 120, 120), QTransform::fromTranslate(66, 42)));
    art.ops.push_back(Fill(star, QColor(250, 200, 0), QTransform::fromTranslate(64, 40)));

    // Images with a clear border, as the shadows cut with the reach of their blur.
    ArtOp shadow;
    shadow.kind = ArtOp::Kind::Image;
    shadow.image = QImage(16, 8, QImage::Format_ARGB32_Premultiplied);
    shadow.image.fill(Qt::transparent);
    // The outer ring of pixels stays transparent. Inside, alpha runs from 57 (x=1, y=1) to 238
    // (x=14, y=6), so every drawn pixel is translucent.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 15; ++x)
            shadow.image.setPixelColor(x, y, QColor(60, 60, 60, 40 + 12 * x + 5 * y));
    // A 16 x 8 image into a 32 x 8 target, stretched twice as wide.
    shadow.target = QRectF(4, 50, 32, 8);
    art.ops.push_back(shadow);
    // Copies the shadow's kind and transform, then replaces the image and target.
    ArtOp picture = shadow;
    // Non-premultiplied ARGB32, unlike the shadow, with a transparent border around four opaque
    // pixels, scaled from 4 x 4 up to 14 x 14.
    picture.image = QImage(4, 4, QImage::Format_ARGB32);
    picture.image.fill(Qt::transparent);
    picture.image.setPixelColor(1, 1, QColor(0, 0, 255));
    picture.image.setPixelColor(2, 1, QColor(0, 0, 255));
    picture.image.setPixelColor(1, 2, QColor(0, 0, 255));
    picture.image.setPixelColor(2, 2, QColor(255, 0, 0));
    picture.target = QRectF(44, 46, 14, 14);
    art.ops.push_back(picture);
    return art;
}

// Qt's reference rendering on a white RGB32 image of the art size times the scale.
QImage PaintedByQt(const VectorArt& art, qreal scale)
{
    QImage img((art.size * scale).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    // The scaled transform is kept so that each op's own transform can be put in front of it.
    const QTransform page = p.transform();
    for (const ArtOp& op : art.ops) {
        p.save();
        // The clip is set before the op's transform, so it is in page art units, unaffected by
        // op.transform.
        if (op.clipped) p.setClipPath(op.clip);
        p.setTransform(op.transform * page);
        if (op.kind == ArtOp::Kind::Fill) p.fillPath(op.path, op.brush);
        if (op.kind == ArtOp::Kind::Stroke) p.strokePath(op.path, op.pen);
        if (op.kind == ArtOp::Kind::Image) p.drawImage(op.target, op.image);
        // restore drops the clip and transform, so nothing leaks into the next op.
        p.restore();
    }
    return img;
}

// Renders the same art through ArtSurface onto a white cairo RGB24 surface at the same scale and
// returns a Qt copy of its pixels.
QImage PaintedByCairo(const VectorArt& art, qreal scale)
{
    const QSize size = (art.size * scale).toSize();
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width(), size.height());
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // The recorded surface is destroyed here once painted, so this function owns it.
    cairo_surface_t* recorded = ArtSurface(art);
    cairo_set_source_surface(cr, recorded, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(recorded);
    cairo_destroy(cr);
    // Flushed so that the pixel data read next holds all pending drawing.
    cairo_surface_flush(target);
    const QImage view(cairo_image_surface_get_data(target), size.width(), size.height(),
                      cairo_image_surface_get_stride(target), QImage::Format_RGB32);
    // The view wraps cairo's own memory, so it is copied before the surface is destroyed.
    const QImage copy = view.copy();
    cairo_surface_destroy(target);
    return copy;
}

TEST(PdfArt, FileKeepsEveryOperation)
{
    const VectorArt art = SampleArt();
    // A full round trip through the file form; every field of every op must survive.
    const VectorArt back = ReadArt(WriteArt(art));
    EXPECT_EQ(back.size, art.size);
    ASSERT_EQ(back.ops.size(), art.ops.size());
    for (qsizetype i = 0; i < art.ops.size(); ++i) {
        SCOPED_TRACE(i);
        const ArtOp &a = art.ops[i], &b = back.ops[i];
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.transform, a.transform);
        EXPECT_EQ(b.clipped, a.clipped);
        EXPECT_EQ(b.clip, a.clip);
        EXPECT_EQ(b.path, a.path);
        EXPECT_EQ(b.brush, a.brush);
        EXPECT_EQ(b.pen, a.pen);
        EXPECT_EQ(b.target, a.target);
        // Both images are converted to ARGB32, so a change of pixel format alone does not count as
        // a difference.
        EXPECT_EQ(b.image.convertToFormat(QImage::Format_ARGB32),
                  a.image.convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(PdfArt, AnythingButAnArtFileReadsAsEmpty)
{
    const QByteArray good = WriteArt(SampleArt());
    QByteArray otherKind = good;
    otherKind[28] = 9;  // the first operation's kind, after the header
    QByteArray otherVersion = good;
    otherVersion[7] = 2;
    // Empty data, a 4-byte text, zeros, a file cut in half or one byte short, and files with a
    // changed kind or version byte. Each must read as empty art, with no partly read ops.
    const QByteArray bad[] = {{},
                              "TART",
                              QByteArray(200, '\0'),
                              good.left(good.size() / 2),
                              good.left(good.size() - 1),
                              otherKind,
                              otherVersion};
    for (const QByteArray& data : bad) {
        const VectorArt art = ReadArt(data);
        EXPECT_TRUE(art.size.isEmpty() && art.ops.isEmpty()) << data.size() << " bytes";
    }
    // Empty art gives no cairo surface.
    EXPECT_EQ(ArtSurface(ReadArt(bad[3])), nullptr);
}

// Cairo's replay (what PDF files draw) against Qt's painting of the same art
// (what the PNGs hold): only the edges of shapes may differ a little.
TEST(PdfArt, CairoDrawsTheArtAsQtPaintsIt)
{
    const VectorArt art = SampleArt();
    // At scale 5 the 80 x 60 art becomes 400 x 300, that is 120000 pixels.
    constexpr qreal kScale = 5;
    const QImage qt = PaintedByQt(art, kScale), cairo = PaintedByCairo(art, kScale);
    ASSERT_EQ(qt.size(), cairo.size());
    int far = 0;
    double total = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            const QRgb a = qt.pixel(x, y), b = cairo.pixel(x, y);
            // d is the largest of the three channel differences of a pixel.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            far += d > 48;
            total += d;
        }
    const int pixels = qt.width() * qt.height();
    // At 120000 pixels, fewer than 300 may differ by more than 48 in some channel.
    EXPECT_LT(far, pixels / 400) << "pixels far apart";
    EXPECT_LT(total / pixels, 2.0) << "mean difference";
}

}  // namespace
}  // namespace tolvo::report
