/*
 * Records painting as a list of vector operations instead of pixels. ArtRecorder is a paint device
 * whose engine turns each path, polygon, image or pixmap it receives into an ArtOp appended to one
 * VectorArt. The engine follows the painter's transform, pen, brush and clip through state
 * updates, and each op keeps a copy of the transform and clip current when it was drawn. Paths are
 * stored as drawn, with the transform beside them, while the clip is already mapped to device
 * coordinates. The device reports its given size at a fixed 96 dpi, and callers read the result
 * through art() after painting.
 */
#include "art_recorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

using tolvo::report::ArtOp;
using tolvo::report::VectorArt;

namespace assetgen {

// Declaring every feature means QPainter does not emulate any of them, so brushes, transforms and
// clips reach this engine as the painter holds them.
class ArtRecorder::Engine : public QPaintEngine {
public:
    explicit Engine(QSize size) : QPaintEngine(AllFeatures) { art_.size = size; }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform) transform_ = state.transform();
        if (flags & DirtyPen) pen_ = state.pen();
        if (flags & DirtyBrush) brush_ = state.brush();
        if (flags & DirtyClipEnabled) clipOn_ = state.isClipEnabled();
        // A clip given as a region or a path becomes one path, mapped by the transform already
        // taken from this same update, so clip_ is always in device coordinates.
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath path;
            if (flags & DirtyClipPath)
                path = state.clipPath();
            else
                path.addRegion(state.clipRegion());
            path = transform_.map(path);
            switch (state.clipOperation()) {
            case Qt::NoClip:
                clipOn_ = false;
                break;
            case Qt::ReplaceClip:
                clip_ = path;
                clipOn_ = true;
                break;
            case Qt::IntersectClip:
                // Intersecting with no clip active starts from the new path alone; otherwise the
                // earlier clip is narrowed.
                clip_ = clipOn_ ? clip_.intersected(path) : path;
                clipOn_ = true;
                break;
            }
        }
    }

    void drawPath(const QPainterPath& path) override
    {
        // A shape with both a brush and a pen gives two ops, the fill before the stroke, the order
        // in which they are painted.
        if (brush_.style() != Qt::NoBrush) {
            ArtOp op = start(ArtOp::Kind::Fill);
            op.path = path;
            op.brush = brush_;
            art_.ops.push_back(std::move(op));
        }
        if (pen_.style() != Qt::NoPen) {
            ArtOp op = start(ArtOp::Kind::Stroke);
            op.path = path;
            op.pen = pen_;
            art_.ops.push_back(std::move(op));
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode) path.closeSubpath();
        if (mode == WindingMode) path.setFillRule(Qt::WindingFill);
        // Polygon and winding modes are closed and filled; a polyline is an open outline, so the
        // brush is cleared for that one call and restored after it.
        if (mode != PolylineMode) return drawPath(path);
        const QBrush keep = brush_;
        brush_ = Qt::NoBrush;
        drawPath(path);
        brush_ = keep;
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override
    {
        ArtOp op = start(ArtOp::Kind::Image);
        op.target = r;
        // Only the source rectangle is kept when it is not the whole image; toAlignedRect rounds a
        // fractional source outwards to whole pixels.
        op.image = sr == QRectF(image.rect()) ? image : image.copy(sr.toAlignedRect());
        art_.ops.push_back(std::move(op));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    VectorArt art_;

private:
    // Copies the transform and clip as they are now, since later state updates change the engine's
    // fields but must not change ops already recorded.
    ArtOp start(ArtOp::Kind kind) const
    {
        ArtOp op;
        op.kind = kind;
        op.transform = transform_;
        op.clipped = clipOn_;
        if (clipOn_) op.clip = clip_;
        return op;
    }

    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    QPainterPath clip_;
    bool clipOn_ = false;
};

ArtRecorder::ArtRecorder(QSize size) : engine_(std::make_unique<Engine>(size)), size_(size) {}

ArtRecorder::~ArtRecorder() = default;

const VectorArt& ArtRecorder::art() const { return engine_->art_; }

QPaintEngine* ArtRecorder::paintEngine() const { return engine_.get(); }

int ArtRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        // Millimetres follow from the fixed 96 dpi and 25.4 mm per inch: a width of 794 gives 794
        // * 25.4 / 96 = 210.08, rounded to 210.
        return qRound(size_.width() * 25.4 / 96);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / 96);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

}  // namespace assetgen
