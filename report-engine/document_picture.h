// The pixels a document draws for one of its pictures, from the picture's
// file: shared by the renderer and the build step that packs the pictures
// for PDF files, so both see the same pixels.
#pragma once

#include <QImage>

namespace tolvo::report {

// A transparent picture lets the paper through where it is pure white
// (Format_ARGB32); an opaque one is laid on white paper (Format_RGB32).
QImage DocumentPicture(const QImage& source, bool transparent);

}  // namespace tolvo::report
