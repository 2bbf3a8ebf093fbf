// Per-window translucency, 0 invisible to 255 opaque.
#pragma once

#include <cstdint>

class QWidget;

// Where the windowing system offers per-window opacity the window takes it;
// elsewhere nothing happens and nothing is reported.
void SetWindowOpacity(QWidget* window, std::uint8_t opacity);
