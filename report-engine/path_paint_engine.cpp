/*
 * Keeps painter state for engines that draw everything as paths. updateState copies only the dirty
 * parts of the state and keeps the clip as one path in device coordinates. drawPolygon and
 * drawPixmap turn their input into drawPath and drawImage calls that subclasses implement.
 * PathDeviceMetric answers a device's metrics from its size in millimetres and a resolution.
 */
#include "path_paint_engine.h"

#include <QPixmap>

namespace tolvo::report {

void PathPaintEngine::updateState(const QPaintEngineState& state)
{
    const DirtyFlags flags = state.state();
    // The transform is taken before the clip below, so a clip that arrives with a new transform is
    // mapped through that new transform.
    if (flags & DirtyTransform) transform_ = state.transform();
    if (flags & DirtyPen) pen_ = state.pen();
    if (flags & DirtyBrush) brush_ = state.brush();
    if (flags & DirtyClipEnabled) clipOn_ = state.isClipEnabled();
    if (flags & (DirtyClipPath | DirtyClipRegion)) {
        QPainterPath path;
        if (flags & DirtyClipPath)
            path = state.clipPath();
        else
            path.addRegion(state.clipRegion());
        // The clip is stored in device coordinates, so it is mapped through the transform in force
        // now.
        path = transform_.map(path);
        switch (state.clipOperation()) {
        case Qt::NoClip:
            // Clipping turns off, but clip_ is kept.
            clipOn_ = false;
            break;
        case Qt::ReplaceClip:
            clip_ = path;
            clipOn_ = true;
            break;
        case Qt::IntersectClip:
            // Intersecting with no clip in force acts as a replace.
            clip_ = clipOn_ ? clip_.intersected(path) : path;
            clipOn_ = true;
            break;
        }
    }
}

void PathPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    // A polyline stays open, and every other mode is closed.
    if (mode != PolylineMode) path.closeSubpath();
    // Other modes keep the path's default odd-even fill.
    if (mode == WindingMode) path.setFillRule(Qt::WindingFill);
    if (mode != PolylineMode) return drawPath(path);
    // With the brush cleared, drawPath strokes only. The brush is restored afterwards so later
    // drawing still fills.
    const QBrush keep = brush_;
    brush_ = Qt::NoBrush;
    drawPath(path);
    brush_ = keep;
}

void PathPaintEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    // The pixmap goes through the image path, so subclasses handle only images.
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

int PathDeviceMetric(QPaintDevice::PaintDeviceMetric metric, QSizeF mm, int dpi)
{
    switch (metric) {
    case QPaintDevice::PdmWidth:
        // Millimetres to pixels: 210 mm at 300 dpi is 210 / 25.4 * 300 = 2480.3, which rounds to
        // 2480.
        return qRound(mm.width() / 25.4 * dpi);
    case QPaintDevice::PdmHeight:
        return qRound(mm.height() / 25.4 * dpi);
    case QPaintDevice::PdmWidthMM:
        return qRound(mm.width());
    case QPaintDevice::PdmHeightMM:
        return qRound(mm.height());
    case QPaintDevice::PdmNumColors:
        return INT_MAX;
    case QPaintDevice::PdmDepth:
        return 32;
    case QPaintDevice::PdmDpiX:
    case QPaintDevice::PdmDpiY:
    case QPaintDevice::PdmPhysicalDpiX:
    case QPaintDevice::PdmPhysicalDpiY:
        return dpi;
    case QPaintDevice::PdmDevicePixelRatio:
        return 1;
    case QPaintDevice::PdmDevicePixelRatioScaled:
        // The scale factor Qt uses for scaled ratios, so the ratio reads as 1.
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    // Any metric not listed above gives 0.
    return 0;
}

}  // namespace tolvo::report
