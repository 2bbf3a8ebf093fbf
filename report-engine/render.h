// Drawing prepared pages: on any painter, into PDF files and on printers.
#pragma once

#include <QImage>
#include <QString>

#include <memory>

#include "pdf_canvas.h"
#include "prepared.h"

class QPainter;
class QPrinter;

namespace tolvo::report {

// Draws one page. The painter's coordinates must be units of 1/96 inch with
// (0,0) at the top-left of the printable area; font sizes follow the painter's
// device, so any further scaling (zoom) scales the whole page.
void renderPage(QPainter& painter, const PreparedPage& page);

// Sets `painter` (active on a device whose origin is the printable area, such
// as a PDF writer or a printer without full-page mode) to page units.
void ScaleToUnits(QPainter& painter);

// The decoded picture of a resource reference, cached for the whole run; a
// transparent picture has its white pixels made transparent. A null image when
// the reference does not name a readable picture.
QImage CachedPicture(const QString& ref, bool transparent);

// Width in units of `text` on one line in the given font (for auto-width cells).
double TextWidthUnits(const QString& text, const QString& family, double pointSize, bool bold,
                      bool italic, bool rtl);

// Writes every page into one PDF file (written beside it, renamed when whole).
bool exportPdf(const PreparedReport& report, const QString& path, QString* error);

// Streams pages into one PDF file, one page at a time, with memory that does
// not grow with the page count; finish() then copies cairo's file object by
// object, giving it what it lacks, holding only the objects' places. Both
// files are written beside `path` under unique temporary names (AtomicFile),
// the finished one renamed to `path`; abort() or destruction without finish()
// removes them. open() refuses a `path` that exists and is not a regular file
// or is a link to nothing. The text of a failure names the system's cause.
class PdfBatchWriter {
public:
    PdfBatchWriter();
    ~PdfBatchWriter();
    PdfBatchWriter(const PdfBatchWriter&) = delete;
    PdfBatchWriter& operator=(const PdfBatchWriter&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    void setProperties(const PdfProperties& properties);  // any time before finish()
    bool addPage(const PreparedPage& page, QString* error = nullptr);
    // The page with a bookmark of its own (the file's outline lists them in page order).
    bool addPage(const PreparedPage& page, const QString& bookmark, QString* error = nullptr);
    bool finish(QString* error = nullptr);
    void abort();

    bool isOpen() const;
    int pageCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Prints every page on `printer` (page size and margins taken from each page).
bool PrintReport(QPrinter& printer, const PreparedReport& report, QString* error);

}  // namespace tolvo::report
