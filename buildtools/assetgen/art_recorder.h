// A paint device that keeps what is painted on it as vector art (paths with
// their brushes and pens, images over rectangles) instead of pixels. One unit
// of the painter is one unit of the art; it has 96 dots per inch, so fonts
// sized in points come out as on the pictures' other layers.
#pragma once

#include <QPaintDevice>
#include <QSize>

#include <memory>

#include "pdf_art.h"

namespace assetgen {

class ArtRecorder : public QPaintDevice {
public:
    explicit ArtRecorder(QSize size);
    ~ArtRecorder() override;

    // What has been painted so far; the painter must have ended.
    const tolvo::report::VectorArt& art() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace assetgen
