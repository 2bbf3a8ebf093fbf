// A paint engine that takes everything as paths and images, keeping the
// painter's state for its subclass: the PDF canvas and the vector art
// recorder of the pictures' painter.
#pragma once

#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

namespace tolvo::report {

class PathPaintEngine : public QPaintEngine {
public:
    PathPaintEngine() : QPaintEngine(AllFeatures) {}

    void updateState(const QPaintEngineState& state) override;
    // Polygons as paths; a polyline is stroked only.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;

protected:
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    QPainterPath clip_;  // in device coordinates
    bool clipOn_ = false;
};

// A metric of a device `mm` in size at `dpi` that such an engine draws on.
int PathDeviceMetric(QPaintDevice::PaintDeviceMetric metric, QSizeF mm, int dpi);

}  // namespace tolvo::report
