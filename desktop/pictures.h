// The window pictures, loaded from the resources by name. Where a picture is not
// linked in, a plain wood-coloured stand-in of the same size keeps the window usable.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace tolvo::ui {

QPixmap LoadPicture(const QString& resource, const QSize& size);

}  // namespace tolvo::ui
