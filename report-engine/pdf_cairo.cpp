/*
 * Turns Qt's drawing state into cairo calls: transforms become cairo matrices, painter paths
 * become cairo's current path with its fill rule, colours become RGBA sources, pens become stroke
 * settings and a stroke, and QImages become new cairo image surfaces. A caller sets the path with
 * AddPath and a source with SetColor, then fills or calls StrokeWithPen, which uses up the path.
 */
#include "pdf_cairo.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>

namespace tolvo::report {

cairo_matrix_t CairoMatrix(const QTransform& t)
{
    cairo_matrix_t m;
    // Qt's m11, m12, m21, m22 line up with cairo's xx, yx, xy, yy. The perspective terms m13, m23
    // and m33 are dropped, so only affine transforms carry over.
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    return m;
}

void AddPath(cairo_t* cr, const QPainterPath& path)
{
    cairo_new_path(cr);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            cairo_move_to(cr, e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            cairo_line_to(cr, e.x, e.y);
            break;
        // Qt stores a cubic as a CurveToElement holding the first control point, then two
        // CurveToDataElements holding the second control point and the end. All three are read
        // here and skipped with i += 2.
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element& c2 = path.elementAt(i + 1);
            const QPainterPath::Element& to = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, to.x, to.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    cairo_set_fill_rule(cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                               : CAIRO_FILL_RULE_EVEN_ODD);
}

void SetColor(cairo_t* cr, const QColor& c)
{
    cairo_set_source_rgba(cr, c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

void StrokeWithPen(cairo_t* cr, const QPen& pen)
{
    // A width of zero or less is drawn one unit wide in the current user space.
    cairo_set_line_width(cr, pen.widthF() > 0 ? pen.widthF() : 1.0);
    cairo_set_line_join(cr, pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin
                                ? CAIRO_LINE_JOIN_MITER
                            : pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_ROUND);
    // Qt measures a miter from the joint, cairo across the whole join.
    cairo_set_miter_limit(cr, 2 * pen.miterLimit());
    cairo_set_line_cap(cr, pen.capStyle() == Qt::FlatCap    ? CAIRO_LINE_CAP_BUTT
                           : pen.capStyle() == Qt::RoundCap ? CAIRO_LINE_CAP_ROUND
                                                            : CAIRO_LINE_CAP_SQUARE);
    // cairo_stroke clears the path, so any fill of the same path must come first with
    // cairo_fill_preserve.
    cairo_stroke(cr);
}

cairo_surface_t* ImageSurface(const QImage& image)
{
    const bool mask = image.format() == QImage::Format_Alpha8;
    const bool alpha = image.hasAlphaChannel();
    const QImage converted = mask
                                 ? image
                                 : image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
    cairo_surface_t* s = cairo_image_surface_create(mask    ? CAIRO_FORMAT_A8
                                                    : alpha ? CAIRO_FORMAT_ARGB32
                                                            : CAIRO_FORMAT_RGB24,
                                                    converted.width(), converted.height());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    // Flush before writing the pixels directly and mark the surface dirty afterwards. Rows are
    // copied one at a time because cairo's stride can differ from the QImage's: a 10-pixel row is
    // 10 bytes for A8 and 40 bytes otherwise.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < converted.height(); ++y)
        std::copy_n(converted.constScanLine(y), converted.width() * (mask ? 1 : 4),
                    data + y * stride);
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace tolvo::report
