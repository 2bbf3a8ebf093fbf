/*
 * Records painting as vector art instead of pixels. The nested Engine is the device's paint
 * engine: each drawPath or drawImage call becomes one or more ArtOp entries in its art_, and each
 * entry keeps the transform and clip that applied when it was drawn. ArtRecorder owns the engine
 * and hands it to QPainter. The device reports its size to Qt at 96 dots per inch.
 */
#include "art_recorder.h"

#include "path_paint_engine.h"

using tolvo::report::ArtOp;
using tolvo::report::VectorArt;

namespace assetgen {

class ArtRecorder::Engine : public tolvo::report::PathPaintEngine {
public:
    explicit Engine(QSize size) { art_.size = size; }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // A path with both a brush and a pen gives two ops, the fill first and then the stroke, so the
    // outline is drawn over the fill.
    void drawPath(const QPainterPath& path) override
    {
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

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override
    {
        ArtOp op = start(ArtOp::Kind::Image);
        op.target = r;
        // When the source rectangle covers the whole image, the image is kept as it is; otherwise
        // only the cut-out part is copied.
        op.image = sr == QRectF(image.rect()) ? image : image.copy(sr.toAlignedRect());
        art_.ops.push_back(std::move(op));
    }

    // Public so that ArtRecorder::art can read the result straight from the engine.
    VectorArt art_;

private:
    ArtOp start(ArtOp::Kind kind) const
    {
        ArtOp op;
        op.kind = kind;
        op.transform = transform_;
        op.clipped = clipOn_;
        if (clipOn_) op.clip = clip_;
        return op;
    }
};

ArtRecorder::ArtRecorder(QSize size) : engine_(std::make_unique<Engine>(size)) {}

ArtRecorder::~ArtRecorder() = default;

const VectorArt& ArtRecorder::art() const { return engine_->art_; }

QPaintEngine* ArtRecorder::paintEngine() const { return engine_.get(); }

int ArtRecorder::metric(PaintDeviceMetric metric) const
{
    // The size is passed in millimetres at 96 dpi; for example, 718 units become 718 × 25.4 / 96 ≈
    // 190 mm.
    return tolvo::report::PathDeviceMetric(metric, QSizeF(engine_->art_.size) * 25.4 / 96, 96);
}

}  // namespace assetgen
