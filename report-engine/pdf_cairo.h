// Qt's drawing state in cairo's terms: transforms, paths, colours and pens.
#pragma once

#include <cairo.h>

class QColor;
class QImage;
class QPainterPath;
class QPen;
class QTransform;

namespace tolvo::report {

cairo_matrix_t CairoMatrix(const QTransform& t);
// Replaces cairo's current path with `path` (its fill rule included).
void AddPath(cairo_t* cr, const QPainterPath& path);
void SetColor(cairo_t* cr, const QColor& colour);
// Strokes the current path as `pen` would in Qt.
void StrokeWithPen(cairo_t* cr, const QPen& pen);
// The image's pixels in a new surface: A8 for a Format_Alpha8 image,
// premultiplied ARGB32 for others with alpha, RGB24 for the rest; null when
// cairo cannot make it.
cairo_surface_t* ImageSurface(const QImage& image);

}  // namespace tolvo::report
