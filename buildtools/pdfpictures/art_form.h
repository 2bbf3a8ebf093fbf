// Vector art as the objects of a PDF form XObject, written by cairo once at
// build time so that files only copy them.
#pragma once

#include <QList>
#include <QString>

#include "pdf_pictures.h"

namespace tolvo::report {

struct VectorArt;

// The form first, then every object it needs; the form maps the art onto the
// unit square as an image's samples are (its top-left corner at (0, 1)).
// Empty, with `error` set, when cairo's file is not as expected.
QList<PdfObject> ArtForm(const VectorArt& art, QString* error);

}  // namespace tolvo::report
