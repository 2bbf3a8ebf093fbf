// The pack of the window pictures as the screen paints them, decoded at build
// time and linked into the program: written by the build step beside this file
// (picture_pack.cpp), read by the desktop's start-up (picture_preload.cpp).
//
// Layout (native byte order, 32-bit fields):
//   magic, count, 0,
//   count entries: name length, name (UTF-8, padded to 4 bytes), width,
//                  height, QImage::Format, bytes per line, offset of the
//                  pixels from the start of the pixel area,
//   start of the pixel area (from the start of the pack), padding;
//   then the pixels, each picture on a kAlign boundary.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tolvo::app::pack {

inline constexpr quint32 kMagic = 0x31505654;  // "TVP1"
inline constexpr int kAlign = 64;

// The format the screen paints fastest, so that a pixmap needs no conversion.
inline QImage ScreenFormat(QImage image)
{
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(image).convertToFormat(format);
}

// What a label with scaled contents draws when its picture is not its size.
inline QImage ScaledAsLabel(const QImage& image, const QSize& size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The name of a picture stored ready scaled to `size`.
inline QString ScaledName(const QString& resource, const QSize& size)
{
    return resource + QStringLiteral("@%1x%2").arg(size.width()).arg(size.height());
}

}  // namespace tolvo::app::pack
