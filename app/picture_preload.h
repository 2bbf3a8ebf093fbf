// Decoding the window pictures on a second thread while the windows are built,
// so that start-up does not wait for one PNG after another.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace tolvo::app {

// Starts decoding these resources in the background (once; later calls add nothing).
void PreloadPictures(const QStringList& resources);

// The picture of `resource`: the preloaded one when it was asked for (waiting
// for its decoding if needed), else loaded now. Null when it cannot be read.
QPixmap Picture(const QString& resource);

}  // namespace tolvo::app
