// Vector art (pdf_art.h) replayed with cairo, as PDF files draw it.
#pragma once

#include <cairo.h>

namespace tolvo::report {

struct VectorArt;

// A recording surface of `art` spanning (0, 0) to its size: painted on a PDF
// surface it becomes a form XObject. Gradients become shadings, outlines
// filled more than once are stored once as a mask, and one-colour images
// (soft shadows) keep only their opacity. Null for empty art; the caller
// owns the reference.
cairo_surface_t* ArtSurface(const VectorArt& art);

}  // namespace tolvo::report
