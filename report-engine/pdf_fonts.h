// The font files behind Qt's glyphs, as cairo faces for embedding in PDFs.
#pragma once

#include <cairo.h>

class QRawFont;

namespace tolvo::report {

// A cairo face for the file `font` was loaded from, so glyph indexes are the
// same; cached for the whole run. nullptr when no such file is found.
cairo_font_face_t* PdfFontFace(const QRawFont& font);

}  // namespace tolvo::report
