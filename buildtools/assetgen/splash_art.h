// The splash picture.
#pragma once

#include <QImage>

namespace assetgen {

// Gold frame round a black panel; a map of Algeria in the colours of the flag
// inside a burst of light at the left; a grey sweep at the top right.
QImage PaintSplash();

}  // namespace assetgen
