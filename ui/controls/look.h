#pragma once

// Painting shared by the controls: the warm textured inputs and the orange buttons.

#include <QColor>
#include <QFont>
#include <QRect>

class QPainter;

namespace tolvo::ui::detail {

// The designer used Tahoma; it is missing here, so Noto Sans draws the Latin and Noto Sans Arabic the Arabic.
QFont controlFont(int pixelSize, bool bold);

// Orange of the spin and list buttons.
inline QColor buttonOrange() { return QColor(255, 128, 64); }

// The textured face of the spin boxes and situation lists: ":/assets/input_texture.png" tiled, or a
// painted parchment gradient where the picture is not linked in.
void paintInputFace(QPainter& p, const QRect& r);

enum class Arrow { Up, Down };

// One orange button with a white arrow; `enabled` false fades the arrow (the value sits at its limit).
void paintOrangeButton(QPainter& p, const QRect& r, Arrow arrow, bool pressed, bool enabled);

} // namespace tolvo::ui::detail
