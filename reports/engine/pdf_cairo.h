// Qt's drawing state in cairo's terms: paths, colours, pens and brushes, and
// vector art replayed onto a cairo recording surface.
#pragma once

#include <cairo.h>

class QBrush;
class QColor;
class QPainterPath;
class QPen;
class QTransform;

namespace tolvo::report {

struct VectorArt;

cairo_matrix_t CairoMatrix(const QTransform& t);
// Replaces cairo's current path with `path` (its fill rule included).
void AddPath(cairo_t* cr, const QPainterPath& path);
void SetColor(cairo_t* cr, const QColor& colour);
// Solid colours and linear or radial gradients in the user space of `cr`.
void SetBrush(cairo_t* cr, const QBrush& brush);
// Strokes the current path as `pen` would in Qt.
void StrokeWithPen(cairo_t* cr, const QPen& pen);

// A recording surface of `art` spanning (0, 0) to its size; a PDF file that
// paints it stores it once, as a form drawn by every page. Null for empty
// art. The caller owns the reference.
cairo_surface_t* ArtSurface(const VectorArt& art);

}  // namespace tolvo::report
