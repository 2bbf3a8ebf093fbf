// Pictures of the main window and of the pay-slip dialog.
#pragma once

#include <QImage>
#include <QRect>
#include <QStringList>
#include <vector>

namespace assetgen {

struct CoverPicture {
    const char* control;
    const char* file;
    QRect place;  // in the main window's client area
};

// The blank patches laid over the background; each is the background without
// its captions, cut at the patch's place.
const std::vector<CoverPicture>& MainWindowCovers();

struct MainWindowArt {
    QImage background;  // with every painted caption
    QImage bare;  // the same wood without captions
    QImage captionYears;  // "سنوات العمل" over the echelon caption
};

// Layout problems (letters touching controls, captions leaving their covers)
// are appended to `problems`.
MainWindowArt PaintMainWindow(QStringList& problems);

// Tileable background of the spin boxes and the situation lists.
QImage PaintInputTexture();

// Face of the pay-slip dialog; transparent outside its outline.
QImage PaintDialogFace(QStringList& problems);

}  // namespace assetgen
