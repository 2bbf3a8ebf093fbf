/*
 * Passes a PDF writer's bytes to a device while watching them for the document catalog, so that a
 * language entry can be added once the writer is done. write() forwards each chunk, counts it,
 * keeps the latest bytes in a sliding window, and copies the catalog object from its first line up
 * to just before "endobj". appendLanguage() must come after the writer's last byte: it reads the
 * saved catalog and the trailer at the end of the window, then appends an incremental update that
 * redefines the catalog with /Lang. Offsets count from the first byte written through this object,
 * so the file must start with it.
 */
#include "pdf_output.h"

#include <QIODevice>
#include <QRegularExpression>

namespace tolvo::report {

namespace {

// appendLanguage looks for the trailer only in this window, so the trailer, startxref and %%EOF
// must fit in the last 4096 bytes.
constexpr qsizetype kRecent = 4096;  // more than a catalog or a trailer takes

}  // namespace

bool PdfOutput::write(const char* data, qint64 length)
{
    // A short write returns false, and nothing is counted or recorded.
    if (device_->write(data, length) != length) return false;
    written_ += length;
    recent_.append(data, length);
    if (!inCatalog_) {
        // The last object that calls itself a catalog; the trailer says which is.
        const qsizetype type = recent_.lastIndexOf("/Type /Catalog");
        if (type >= 0) {
            const qsizetype start = recent_.lastIndexOf(" 0 obj", type);
            // The object starts after the newline before "N 0 obj"; with no newline in the window,
            // the copy starts at the window's start. For example, "...\n12 0 obj\n<< /Type
            // /Catalog" keeps "12 0 obj\n<< /Type /Catalog". Clearing the window then keeps this
            // catalog from being found again.
            qsizetype line = start < 0 ? -1 : recent_.lastIndexOf('\n', start);
            catalog_ = recent_.mid(line + 1);
            inCatalog_ = true;
            recent_.clear();
        }
    } else {
        catalog_.append(data, length);
    }
    // This check also runs in the chunk that found the catalog, since that copy may already hold
    // "endobj".
    if (inCatalog_) {
        const qsizetype end = catalog_.indexOf("endobj");
        if (end >= 0) {
            catalog_.truncate(end);
            inCatalog_ = false;
        }
    }
    // Only the last kRecent bytes are kept, however large a single chunk was.
    if (recent_.size() > kRecent) recent_.remove(0, recent_.size() - kRecent);
    return true;
}

bool PdfOutput::appendLanguage(const QString& language)
{
    // The greedy capture ends at the last ">>", so dictionaries nested in the catalog stay in the
    // captured body.
    static const QRegularExpression object(QStringLiteral("^(\\d+) 0 obj\\s*<<(.*)>>\\s*$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tail(QStringLiteral("trailer\\s*<<(.*)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch cat = object.match(QString::fromLatin1(catalog_));
    const QRegularExpressionMatch end = tail.match(QString::fromLatin1(recent_));
    if (!cat.hasMatch() || !end.hasMatch()) return false;
    const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("/Root (\\d+) 0 R")).match(end.captured(1));
    // Nothing is written unless the trailer's /Root names the catalog that was seen.
    if (!root.hasMatch() || root.captured(1) != cat.captured(1)) return false;
    // A language tag is letters, digits and hyphens: nothing to escape.
    QString tag = language;
    // A tag such as "ar-DZ" passes unchanged, while spaces and brackets are removed, so the string
    // cannot close early.
    tag.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));

    // written_ is the offset at which the new object will begin.
    const qint64 at = written_;
    QByteArray update;
    update += cat.captured(1).toLatin1() + " 0 obj\n<<" + cat.captured(2).toLatin1() + " /Lang (" + tag.toLatin1() +
              ") >>\nendobj\n";
    const qint64 xref = at + update.size();
    // Each xref entry is 20 bytes: a 10-digit offset, a 5-digit generation and a flag. At offset
    // 5123, for example, the entry is "0000005123 00000 n \n". The subsection "N 1" holds only the
    // catalog.
    update += "xref\n0 1\n0000000000 65535 f \n" + cat.captured(1).toLatin1() + " 1\n" +
              QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    // The old trailer dictionary is copied with /Prev pointing at the previous xref, while
    // startxref points at the new one.
    update += "trailer\n<<" + end.captured(1).toLatin1() + " /Prev " + end.captured(2).toLatin1() + " >>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    // Going through write() keeps written_ in step with the device.
    return write(update.constData(), update.size());
}

}  // namespace tolvo::report
