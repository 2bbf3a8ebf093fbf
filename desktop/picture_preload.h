// The window pictures at start-up: decoded at build time where the build could
// (picture_pack_format.h), else decoded on a second thread while the windows are
// built, so that start-up does not wait for one PNG after another.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tolvo::app {

// Starts decoding these resources in the background (once; later calls add nothing).
void PreloadPictures(const QStringList& resources);

// The picture of `resource`: the one packed at build time, else the preloaded
// one when it was asked for (waiting for its decoding if needed), else loaded
// now. Null when it cannot be read. With `drawnAt`, the picture as a label
// with scaled contents draws it at that size (smoothly scaled).
QPixmap Picture(const QString& resource, const QSize& drawnAt = QSize());

}  // namespace tolvo::app
