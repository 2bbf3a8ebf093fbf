#include "window_opacity.h"

#include <QWidget>

void SetWindowOpacity(QWidget* window, std::uint8_t opacity)
{
    if (!window) return;
    // Qt passes this to the platform window (layered window on Windows, the
    // opacity hint on X11); platforms without it simply ignore it.
    window->setWindowOpacity(opacity / 255.0);
}
