#pragma once

// Painting shared by the controls: the warm textured inputs and the orange buttons.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QStringList>

#include <functional>

class QPainter;

namespace tolvo::ui::detail {

// The designer used Tahoma; it is missing here, so Noto Sans draws the Latin and Noto Sans Arabic the Arabic.
QFont controlFont(int pixelSize, bool bold);

// The families Qt would try for `wanted` (each family, then the substitutes of each), keeping only the
// installed ones, in that order. Asking for these directly draws the same glyphs, but spares Qt the
// system-wide fallback search it runs for every size of a family that is missing. `wanted` itself when
// none is installed.
QStringList installedFamilies(const QStringList& wanted);

// Runs `wait` once, before the first font lookup of the controls (start-up uses it to let the system's font
// configuration finish loading on another thread first).
void setBeforeFirstFontLookup(std::function<void()> wait);

// Orange of the spin and list buttons.
inline QColor buttonOrange() { return QColor(255, 128, 64); }

// The textured face of the spin boxes and situation lists: ":/assets/input_texture.png" tiled, or a
// painted parchment gradient where the picture is not linked in.
void paintInputFace(QPainter& p, const QRect& r);

enum class Arrow { Up, Down };

// One orange button with a white arrow; `enabled` false fades the arrow (the value sits at its limit).
void paintOrangeButton(QPainter& p, const QRect& r, Arrow arrow, bool pressed, bool enabled);

}  // namespace tolvo::ui::detail
