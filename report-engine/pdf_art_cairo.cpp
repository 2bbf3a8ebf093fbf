#include "pdf_art_cairo.h"

#include "pdf_art.h"
#include "pdf_cairo.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tolvo::report {

namespace {

// Gradients keep their stops and spread; their points are in the user space
// the brush is used in (the art's painters give them so), moved by the
// brush's own transform.
cairo_pattern_t* GradientPattern(const QBrush& brush)
{
    const QGradient* g = brush.gradient();
    cairo_pattern_t* pattern = nullptr;
    if (g->coordinateMode() != QGradient::LogicalMode) return nullptr;
    if (g->type() == QGradient::LinearGradient) {
        const auto* l = static_cast<const QLinearGradient*>(g);
        pattern = cairo_pattern_create_linear(l->start().x(), l->start().y(), l->finalStop().x(),
                                              l->finalStop().y());
    } else if (g->type() == QGradient::RadialGradient) {
        const auto* r = static_cast<const QRadialGradient*>(g);
        pattern =
            cairo_pattern_create_radial(r->focalPoint().x(), r->focalPoint().y(), r->focalRadius(),
                                        r->center().x(), r->center().y(), r->centerRadius());
    } else {
        return nullptr;
    }
    for (const QGradientStop& stop : g->stops())
        cairo_pattern_add_color_stop_rgba(pattern, stop.first, stop.second.redF(),
                                          stop.second.greenF(), stop.second.blueF(),
                                          stop.second.alphaF());
    cairo_pattern_set_extend(pattern, g->spread() == QGradient::RepeatSpread ? CAIRO_EXTEND_REPEAT
                                      : g->spread() == QGradient::ReflectSpread
                                          ? CAIRO_EXTEND_REFLECT
                                          : CAIRO_EXTEND_PAD);
    bool invertible = false;
    const QTransform inverse = brush.transform().inverted(&invertible);
    if (invertible) {
        const cairo_matrix_t m = CairoMatrix(inverse);
        cairo_pattern_set_matrix(pattern, &m);
    }
    return pattern;
}

// Solid colours and linear or radial gradients in the user space of `cr`.
void SetBrush(cairo_t* cr, const QBrush& brush)
{
    if (brush.gradient()) {
        if (cairo_pattern_t* pattern = GradientPattern(brush)) {
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
            return;
        }
    }
    SetColor(cr, brush.color());
}

// The one colour of an image that is that colour at varying opacity (a
// shadow), with its opacity as an A8 surface; null when it has several.
cairo_surface_t* TintMask(const QImage& image, QColor* colour)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QRgb top = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(row[x]) > qAlpha(top)) top = row[x];
    }
    if (qAlpha(top) == 0) return nullptr;
    const QColor tint = QColor::fromRgba(qUnpremultiply(top));
    auto near = [](int have, int want, int alpha) {
        return std::abs(have - want * alpha / 255) <= 2;
    };
    QImage opacity(argb.size(), QImage::Format_Alpha8);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = opacity.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const int a = qAlpha(row[x]);
            if (!near(qRed(row[x]), tint.red(), a) || !near(qGreen(row[x]), tint.green(), a) ||
                !near(qBlue(row[x]), tint.blue(), a))
                return nullptr;
            out[x] = uchar(a);
        }
    }
    *colour = tint;
    return ImageSurface(opacity);
}

// Art is drawn in design pixels, a third of a printed pixel at 300 dpi: a
// tenth of one is as close as the page can show, and its shorter numbers
// keep the file small.
QPainterPath Snapped(const QPainterPath& path)
{
    QPainterPath out = path;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element& e = out.elementAt(i);
        out.setElementPositionAt(i, std::round(e.x * 10) / 10, std::round(e.y * 10) / 10);
    }
    return out;
}

// A path filled at full opacity, to be used as the mask of each of its fills:
// a PDF file then stores its outline once however often it is filled (the
// letters of a heading and the shadows and rims offset from them).
cairo_surface_t* ShapeSurface(const QPainterPath& path)
{
    const QRectF box = path.boundingRect().adjusted(-1, -1, 1, 1);
    const cairo_rectangle_t extents{box.x(), box.y(), box.width(), box.height()};
    cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, &extents);
    cairo_t* cr = cairo_create(s);
    AddPath(cr, Snapped(path));
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

void PaintImage(cairo_t* cr, const ArtOp& op)
{
    if (op.image.isNull()) return;
    cairo_rectangle(cr, op.target.x(), op.target.y(), op.target.width(), op.target.height());
    cairo_clip(cr);
    cairo_translate(cr, op.target.x(), op.target.y());
    cairo_scale(cr, op.target.width() / op.image.width(), op.target.height() / op.image.height());
    QColor tint;
    cairo_pattern_t* pattern = nullptr;
    if (cairo_surface_t* mask = TintMask(op.image, &tint)) {
        // Only the opacity is stored: a grey image of it would take as much again.
        SetColor(cr, tint);
        pattern = cairo_pattern_create_for_surface(mask);
        cairo_surface_destroy(mask);
    } else {
        cairo_surface_t* image = ImageSurface(op.image);
        if (!image) return;
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_surface_destroy(image);
    }
    // Soft shadows kept at a low resolution: smoothed when scaled up.
    cairo_pattern_set_filter(pattern ? pattern : cairo_get_source(cr), CAIRO_FILTER_GOOD);
    if (pattern) {
        cairo_mask(cr, pattern);
        cairo_pattern_destroy(pattern);
    } else {
        cairo_paint(cr);
    }
}

// `shape`, when given, is the op's path as ShapeSurface made it.
void Replay(cairo_t* cr, const ArtOp& op, cairo_surface_t* shape)
{
    cairo_save(cr);
    if (op.clipped) {
        AddPath(cr, op.clip);
        cairo_clip(cr);
    }
    // Paths are laid down in the art's own units (cairo keeps them so), and
    // brushes and pens in the op's.
    if (op.kind != ArtOp::Kind::Image && !shape) AddPath(cr, Snapped(op.transform.map(op.path)));
    const cairo_matrix_t m = CairoMatrix(op.transform);
    cairo_transform(cr, &m);
    switch (op.kind) {
    case ArtOp::Kind::Fill:
        SetBrush(cr, op.brush);
        if (shape)
            cairo_mask_surface(cr, shape, 0, 0);
        else
            cairo_fill(cr);
        break;
    case ArtOp::Kind::Stroke:
        SetBrush(cr, op.pen.brush());
        StrokeWithPen(cr, op.pen);
        break;
    case ArtOp::Kind::Image:
        PaintImage(cr, op);
        break;
    }
    cairo_restore(cr);
}

}  // namespace

cairo_surface_t* ArtSurface(const VectorArt& art)
{
    if (art.size.isEmpty()) return nullptr;
    // Outlines filled more than once get a mask each; those too small to be
    // worth one are filled as they are.
    constexpr int kSharedElements = 64;
    const qsizetype count = art.ops.size();
    auto large = [&](qsizetype i) {
        return art.ops[i].kind == ArtOp::Kind::Fill &&
               art.ops[i].path.elementCount() >= kSharedElements;
    };
    std::vector<qsizetype> first(count, -1);  // the first fill of the same outline
    for (qsizetype i = 0; i < count; ++i) {
        if (!large(i)) continue;
        for (qsizetype j = 0; j < i; ++j)
            if (large(j) && art.ops[j].path == art.ops[i].path) {
                first[j] = j;
                first[i] = j;
                break;
            }
    }
    std::vector<cairo_surface_t*> shapes(std::size_t(count), nullptr);
    for (qsizetype i = 0; i < count; ++i)
        if (first[i] == i) shapes[std::size_t(i)] = ShapeSurface(art.ops[i].path);

    const cairo_rectangle_t extents{0, 0, art.size.width(), art.size.height()};
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(surface);
    for (qsizetype i = 0; i < count; ++i)
        Replay(cr, art.ops[i], first[i] >= 0 ? shapes[std::size_t(first[i])] : nullptr);
    cairo_destroy(cr);
    for (cairo_surface_t* shape : shapes)
        if (shape) cairo_surface_destroy(shape);
    return surface;
}

}  // namespace tolvo::report
