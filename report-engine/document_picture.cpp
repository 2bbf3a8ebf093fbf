/*
 * Prepares a picture's pixels for a page. A transparent picture turns its pure-white pixels fully
 * transparent; otherwise any alpha is flattened onto white, giving an opaque RGB32 image.
 */
#include "document_picture.h"

#include <QPainter>

namespace tolvo::report {

QImage DocumentPicture(const QImage& source, bool transparent)
{
    // A null source gives a null image.
    if (source.isNull()) return {};
    if (transparent) {
        QImage img = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0x00FFFFFF) == 0x00FFFFFF) row[x] = 0;
        }
        return img;
    }
    if (source.hasAlphaChannel()) {
        // What its alpha would let through is white paper.
        QImage flat(source.size(), QImage::Format_RGB32);
        // Copying the resolution keeps the flattened picture at the source's physical size.
        flat.setDotsPerMeterX(source.dotsPerMeterX());
        flat.setDotsPerMeterY(source.dotsPerMeterY());
        flat.fill(Qt::white);
        QPainter fp(&flat);
        fp.drawImage(0, 0, source);
        fp.end();
        return flat;
    }
    return source.convertToFormat(QImage::Format_RGB32);
}

}  // namespace tolvo::report
