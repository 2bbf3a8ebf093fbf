// The font files behind Qt's glyphs, as cairo faces for embedding in PDFs.
#pragma once

#include <QString>

#include <cairo.h>

class QRawFont;

namespace tolvo::report {

// A cairo face for the file `font` was loaded from, so glyph indexes are the
// same; cached for the whole run. nullptr when no such file is found. Each
// `copy` is a face of its own, embedded as a font of its own, whose glyphs
// are named apart from the others' in the file's Unicode map.
cairo_font_face_t* PdfFontFace(const QRawFont& font, const QString& copy = {});

}  // namespace tolvo::report
