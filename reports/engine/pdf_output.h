// The byte stream of a PDF on its way to a device. It remembers the catalog
// and the trailer as they pass, so that a document language can be appended
// as an incremental update once the writer has finished (cairo writes none).
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tolvo::report {

class PdfOutput {
public:
    explicit PdfOutput(QIODevice* device) : device_(device) {}

    bool write(const char* data, qint64 length);
    // After the writer's last byte: a catalog with /Lang in place of the
    // written one. False when the file ends in no catalog and trailer seen.
    bool appendLanguage(const QString& language);

private:
    QIODevice* device_;
    qint64 written_ = 0;
    QByteArray recent_;   // the last bytes written, to find the catalog in
    QByteArray catalog_;  // "N 0 obj << /Type /Catalog ... >> endobj" as written
    bool inCatalog_ = false;
};

}  // namespace tolvo::report
