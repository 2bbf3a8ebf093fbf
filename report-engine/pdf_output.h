// The byte stream of a PDF on its way to a device. It remembers the catalog,
// the trailer and the image objects as they pass, so that once the writer has
// finished an incremental update can give the document its language (cairo
// writes none) and give placeholder images their packed pictures' data
// (cairo cannot take ready-deflated data), or put a packed picture's vector
// form in the placeholder's place.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSize>
#include <QString>

class QIODevice;

namespace tolvo::report {

struct PdfPicture;

class PdfOutput {
public:
    explicit PdfOutput(QIODevice* device) : device_(device) {}

    bool write(const char* data, qint64 length);
    // Image objects of `placeholder`'s size are to become `picture` (its
    // image, or its form with the objects it needs); before the writer
    // writes them.
    void replaceImages(QSize placeholder, const PdfPicture* picture);
    // After the writer's last byte: the replaced images, and a catalog with
    // /Lang in place of the written one when `language` is given. False when
    // the file ends in no catalog and trailer seen.
    bool appendUpdate(const QString& language);

private:
    void findImages();
    bool put(const QByteArray& bytes);

    QIODevice* device_;
    qint64 written_ = 0;
    QByteArray recent_;  // the last bytes written, to find the catalog in
    QByteArray catalog_;  // "N 0 obj << /Type /Catalog ... >> endobj" as written
    bool inCatalog_ = false;
    qsizetype catalogFrom_ = 0;  // where in recent_ a later catalog may start
    qsizetype imagesFrom_ = 0;  // where in recent_ the next image header may start
    QHash<QSize, const PdfPicture*> placeholders_;  // by size
    QMap<int, const PdfPicture*> replaced_;  // by object number
};

}  // namespace tolvo::report
