// The pictures of the documents with their PDF image data deflated at build
// time: deflating a page-sized picture again for every file took far longer
// than everything else a PDF needs. Files embed these streams as they are.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace tolvo::report {

// The text key of a drawn QImage naming the picture it was made from.
inline constexpr char kPictureKeyText[] = "tolvo-picture";

// One PDF object of a picture drawn as a form XObject: its dictionary (where
// "@k 0 R" refers to the picture's k-th object) and its stream as the file
// holds it ("stream", the deflated data, "endstream"), empty for none.
struct PdfObject {
    QByteArray head;
    QByteArray stream;
};

struct PdfPicture {
    QString key;  // PictureKey of the file and drawing it was made from
    int width = 0;
    int height = 0;
    QByteArray rgb;  // zlib stream (PDF FlateDecode) of 8-bit RGB rows
    QByteArray alpha;  // zlib stream of 8-bit alpha rows; empty when opaque
    // The objects of a form XObject drawing the picture's vector art, the
    // form first, mapping the art onto the unit square as an image is; drawn
    // in place of the pixels, which are then not packed. Empty for a picture
    // drawn as an image.
    QList<PdfObject> form;
};

QString PictureKey(const QString& ref, bool transparent);

// `picture` as DocumentPicture gives it.
PdfPicture CompressPicture(const QString& key, const QImage& picture);
// A picture of `size` pixels that files draw as `form`.
PdfPicture FormPicture(const QString& key, QSize size, const QList<PdfObject>& form);

QByteArray PackPictures(const QList<PdfPicture>& pictures);
// Empty for anything but a pack.
QList<PdfPicture> UnpackPictures(const QByteArray& pack);

// The picture of the program's own pack made for `key`, with its place in the
// pack; null when the pack has none (or the program was built without one).
const PdfPicture* PackedPicture(const QString& key, int* index);

}  // namespace tolvo::report
