// A picture kept as what was painted rather than as pixels: filled and
// stroked paths with solid or gradient brushes, and small images (soft
// shadows) laid over rectangles. The document backgrounds are recorded in
// this form by buildtools/assetgen next to their PNGs, packed by the build and
// drawn into PDF files as vectors, which print sharp at any resolution in a
// fraction of the pixels' size.
//
// File (QDataStream, Qt 6.0 format, big-endian):
//   quint32 magic "TART", quint32 version 1,
//   QSizeF  size: the picture's own coordinates span (0, 0) to size,
//   quint32 count, then count operations, each
//     quint8 kind (Fill, Stroke, Image), QTransform from the operation's
//     coordinates to the picture's, quint8 clipped, QPainterPath clip (in
//     the picture's coordinates, only when clipped), then
//     Fill:   QPainterPath path (with its fill rule), QBrush brush (solid,
//             linear or radial gradient),
//     Stroke: QPainterPath path, QPen pen (width, cap, join, solid brush),
//     Image:  QRectF target, QByteArray PNG of the image,
//   quint32 end mark "END.".
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QSizeF>
#include <QTransform>

namespace tolvo::report {

struct ArtOp {
    enum class Kind : quint8 { Fill, Stroke, Image };
    Kind kind = Kind::Fill;
    QTransform transform;
    bool clipped = false;
    QPainterPath clip;
    QPainterPath path;  // Fill, Stroke
    QBrush brush;  // Fill
    QPen pen;  // Stroke
    QRectF target;  // Image
    QImage image;  // Image
};

struct VectorArt {
    QSizeF size;
    QList<ArtOp> ops;
};

QByteArray WriteArt(const VectorArt& art);
// Empty art (no size) for anything but a file of this form.
VectorArt ReadArt(const QByteArray& data);

}  // namespace tolvo::report
