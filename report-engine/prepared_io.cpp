/*
 * Converts a PreparedReport to a little-endian byte image and back, and checks every field read
 * against fixed ranges and size limits. Writer appends fixed-width integers, raw doubles and
 * length-prefixed UTF-8 strings to a QByteArray. Reader walks the bytes with a cursor and keeps
 * only the first error message, so a chain of reads can stop at the first call that fails. The
 * image holds the start marker, version, a flags word, the title with optional document
 * information and keywords, a page count, then each page's paper and margins followed by its
 * items, and finally an end marker. Encoding and decoding both apply PageBeyondBounds; saving and
 * loading wrap them with a whole-file write and a bounded read.
 */
#include "prepared_io.h"

#include "atomic_file.h"

#include <QFile>
#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace tolvo::report {

namespace {

// Compared byte for byte at the start of every file; the end marker closes the image, and no byte
// may follow it.
constexpr char kMagic[8] = {'T', 'O', 'L', 'V', 'O', 'P', 'R', '\x1A'};
constexpr char kEndMagic[4] = {'T', 'E', 'N', 'D'};
// The reader refuses any other version outright, older or newer.
constexpr quint16 kVersion = 1;
// Header flag: the author, subject and language follow the title.
constexpr quint16 kHasDocumentInfo = 1;
// Header flag: the keywords (the set of rules a document was computed with) follow.
constexpr quint16 kHasKeywords = 2;

// String limits count UTF-8 bytes, not letters: a 100-letter Arabic name takes 200 of these 256
// bytes.
constexpr quint32 kMaxNameBytes = 256;
constexpr quint32 kMaxImageBytes = 1024;
constexpr double kMaxCoordinate = 100000.0;  // units; about 26 m
constexpr double kMaxPaperMm = 5000.0;
constexpr double kMaxFontSize = 1000.0;

// Smallest encodings, used to refuse counts the remaining bytes cannot hold
// before anything is allocated for them.
constexpr qsizetype kMinItemBytes = 1 + 1 + 4 + 4 * 8 + 1 + 4;  // a picture with empty strings
// Six doubles plus the item count, 52 bytes; kMinItemBytes is 43, a picture whose name and
// reference are empty, so a count of 1000 items needs at least 43000 remaining bytes before any
// resize.
constexpr qsizetype kMinPageBytes = 6 * 8 + 4;

// Bit 0x02 means frame on a text and transparency on a picture, so a flag byte can only be read
// once the item's kind is known.
enum ItemFlag : quint8 {
    kVisible = 0x01,
    kFrame = 0x02,  // text
    kFill = 0x04,  // text
    kBold = 0x08,  // text
    kItalic = 0x10,  // text
    kRtl = 0x20,  // text
    kWordWrap = 0x40,  // text
    kTransparent = 0x02,  // picture
};
// Any bit outside the mask for the item's kind fails decoding: 0x80 on a text, or 0x04 on a
// picture.
constexpr quint8 kTextFlags = kVisible | kFrame | kFill | kBold | kItalic | kRtl | kWordWrap;
constexpr quint8 kPictureFlags = kVisible | kTransparent;

// Appends each value in little-endian order; only str can refuse a value, and the numeric writers
// never fail.
class Writer {
public:
    explicit Writer(QByteArray& out) : out_(out) {}
    void bytes(const char* p, qsizetype n) { out_.append(p, n); }
    void u8(quint8 v) { out_.append(static_cast<char>(v)); }
    void u16(quint16 v)
    {
        for (int i = 0; i < 2; ++i) u8(static_cast<quint8>(v >> (8 * i)));
    }
    void u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i) u8(static_cast<quint8>(v >> (8 * i)));
    }
    // Writes the double's bit pattern unchanged; a NaN or an out-of-range value is written, and
    // only the reader refuses it.
    void f64(double d)
    {
        quint64 v;
        std::memcpy(&v, &d, sizeof v);
        for (int i = 0; i < 8; ++i) u8(static_cast<quint8>(v >> (8 * i)));
    }
    // The length is checked before anything is appended, so a refused string leaves the buffer as
    // it was; error may be null.
    bool str(const QString& s, quint32 limit, const char* what, QString* error)
    {
        const QByteArray utf8 = s.toUtf8();
        if (static_cast<quint64>(utf8.size()) > limit) {
            if (error)
                *error = QStringLiteral("The %1 is too long to save (%2 bytes).")
                             .arg(QLatin1String(what))
                             .arg(utf8.size());
            return false;
        }
        u32(static_cast<quint32>(utf8.size()));
        out_.append(utf8);
        return true;
    }

private:
    QByteArray& out_;
};

// Every read goes through need(), so the cursor never passes the end of the data, whatever a
// length or count in the file says.
class Reader {
public:
    explicit Reader(const QByteArray& data) : p_(data.constData()), size_(data.size()) {}

    qsizetype remaining() const { return size_ - pos_; }
    qsizetype pos() const { return pos_; }
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

    bool fail(const QString& why)
    {
        // The first message wins and gets the cursor's offset, e.g. "The file is truncated (at
        // byte 12).".
        if (error_.isEmpty()) error_ = QStringLiteral("%1 (at byte %2).").arg(why).arg(pos_);
        return false;
    }
    bool need(qsizetype n)
    {
        // A negative n fails as well; DecodePage asks for remaining()+1 bytes to force this same
        // truncation message.
        if (n < 0 || remaining() < n) return fail(QStringLiteral("The file is truncated"));
        return true;
    }
    bool bytes(char* dst, qsizetype n)
    {
        if (!need(n)) return false;
        std::memcpy(dst, p_ + pos_, static_cast<size_t>(n));
        pos_ += n;
        return true;
    }
    bool u8(quint8& v)
    {
        if (!need(1)) return false;
        v = static_cast<quint8>(p_[pos_++]);
        return true;
    }
    bool u16(quint16& v)
    {
        if (!need(2)) return false;
        v = 0;
        for (int i = 0; i < 2; ++i)
            v |= static_cast<quint16>(static_cast<quint8>(p_[pos_++])) << (8 * i);
        return true;
    }
    bool u32(quint32& v)
    {
        if (!need(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<quint32>(static_cast<quint8>(p_[pos_++])) << (8 * i);
        return true;
    }
    // The range check comes after the cursor has moved, so a bad value's error offset points just
    // past its eight bytes.
    bool f64(double& d, double lo, double hi, const char* what)
    {
        if (!need(8)) return false;
        quint64 v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<quint64>(static_cast<quint8>(p_[pos_++])) << (8 * i);
        std::memcpy(&d, &v, sizeof d);
        if (!std::isfinite(d) || d < lo || d > hi)
            return fail(QStringLiteral("The %1 is out of range").arg(QLatin1String(what)));
        return true;
    }
    // The limit is checked before need(), so a huge length is reported as too long rather than as
    // truncated; the cursor moves past the string only after it decodes.
    bool str(QString& s, quint32 limit, const char* what)
    {
        quint32 n = 0;
        if (!u32(n)) return false;
        if (n > limit)
            return fail(
                QStringLiteral("The %1 is too long (%2 bytes)").arg(QLatin1String(what)).arg(n));
        if (!need(n)) return false;
        // A leading byte-order mark is part of the text (U+FEFF): the decoder
        // would drop it, so it is taken off and put back.
        const QByteArrayView bytes(p_ + pos_, n);
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        s = utf8.decode(bom ? bytes.sliced(3) : bytes);
        if (bom) s.prepend(QChar(0xFEFF));
        // The stateless decoder marks invalid sequences and also an incomplete one at the end of
        // the slice.
        if (utf8.hasError())
            return fail(QStringLiteral("The %1 is not valid UTF-8").arg(QLatin1String(what)));
        pos_ += n;
        return true;
    }

private:
    const char* p_;
    qsizetype size_;
    qsizetype pos_ = 0;
    QString error_;
};

// What a page may not hold beyond the per-string limits and the item count;
// empty when the page is within bounds, otherwise why not.
QString PageBeyondBounds(const PreparedPage& page)
{
    // Applied after all items are decoded, and before any page is written: pictures counted,
    // lines, runs of combining marks and total text bytes.
    qsizetype total = 0, pictures = 0;
    for (const PreparedItem& it : page.items) {
        if (it.kind == PreparedItem::Kind::Picture &&
            ++pictures > qsizetype(kMaxPreparedPicturesPerPage))
            return QStringLiteral("More than %1 pictures on a page")
                .arg(kMaxPreparedPicturesPerPage);
        // A count of 32 newlines means 33 lines, one more than the limit.
        if (it.text.count(u'\n') >= qsizetype(kMaxPreparedLinesPerItem))
            return QStringLiteral("A text has more than %1 lines").arg(kMaxPreparedLinesPerItem);
        // Counts marks in a row and resets at every other code point: a letter followed by five
        // marks fails with a limit of 4.
        quint32 marks = 0;
        for (const char32_t c : it.text.toUcs4())
            if (!QChar::isMark(c))
                marks = 0;
            else if (++marks > kMaxPreparedMarksPerLetter)
                return QStringLiteral("A letter carries more than %1 combining marks")
                    .arg(kMaxPreparedMarksPerLetter);
        // Summed over the whole page: 17 texts of 2048 bytes come to 34816, over the 32768
        // allowed.
        total += it.text.toUtf8().size();
    }
    if (total > qsizetype(kMaxPreparedPageTextBytes))
        return QStringLiteral("The texts of a page are too long (%1 bytes)").arg(total);
    return {};
}

// Writes the fields in exactly the order DecodeItem reads them; changing one side alone breaks
// every saved file.
bool EncodeItem(Writer& w, const PreparedItem& it, QString* error)
{
    w.u8(static_cast<quint8>(it.kind));
    // A picture takes only the visible and transparent bits; its text flags are not written.
    quint8 flags = it.visible ? kVisible : 0;
    if (it.kind == PreparedItem::Kind::Text) {
        if (it.frame) flags |= kFrame;
        if (it.hasFill) flags |= kFill;
        if (it.bold) flags |= kBold;
        if (it.italic) flags |= kItalic;
        if (it.rtl) flags |= kRtl;
        if (it.wordWrap) flags |= kWordWrap;
    } else if (it.transparent) {
        flags |= kTransparent;
    }
    w.u8(flags);
    if (!w.str(it.name, kMaxNameBytes, "object name", error)) return false;
    w.f64(it.rect.x());
    w.f64(it.rect.y());
    w.f64(it.rect.width());
    w.f64(it.rect.height());
    if (it.kind == PreparedItem::Kind::Text) {
        // Enum values go out as single bytes; the reader accepts only 0 to 2 for alignments and 0
        // to 1 for the picture mode.
        w.u8(static_cast<quint8>(it.halign));
        w.u8(static_cast<quint8>(it.valign));
        w.f64(it.fontSize);
        w.u32(it.textColor);
        w.u32(it.fillColor);
        if (!w.str(it.fontFamily, kMaxNameBytes, "font name", error)) return false;
        return w.str(it.text, kMaxPreparedTextBytes, "text", error);
    }
    w.u8(static_cast<quint8>(it.mode));
    return w.str(it.image, kMaxImageBytes, "picture reference", error);
}

// On failure `it` may be left partly filled; DecodePreparedReport then discards the whole report.
bool DecodeItem(Reader& r, PreparedItem& it)
{
    quint8 kind = 0, flags = 0;
    if (!r.u8(kind) || !r.u8(flags)) return false;
    if (kind != static_cast<quint8>(PreparedItem::Kind::Text) &&
        kind != static_cast<quint8>(PreparedItem::Kind::Picture))
        return r.fail(QStringLiteral("Unknown item kind %1").arg(kind));
    it.kind = static_cast<PreparedItem::Kind>(kind);
    const bool text = it.kind == PreparedItem::Kind::Text;
    if (flags & ~(text ? kTextFlags : kPictureFlags))
        return r.fail(QStringLiteral("Unknown item flags"));
    it.visible = flags & kVisible;
    if (!r.str(it.name, kMaxNameBytes, "object name")) return false;
    // Width and height may not be negative, but the position may lie on either side of zero.
    double x, y, wd, ht;
    if (!r.f64(x, -kMaxCoordinate, kMaxCoordinate, "item position") ||
        !r.f64(y, -kMaxCoordinate, kMaxCoordinate, "item position") ||
        !r.f64(wd, 0, kMaxCoordinate, "item size") || !r.f64(ht, 0, kMaxCoordinate, "item size"))
        return false;
    it.rect = QRectF(x, y, wd, ht);
    if (text) {
        it.frame = flags & kFrame;
        it.hasFill = flags & kFill;
        it.bold = flags & kBold;
        it.italic = flags & kItalic;
        it.rtl = flags & kRtl;
        it.wordWrap = flags & kWordWrap;
        quint8 h = 0, v = 0;
        if (!r.u8(h) || !r.u8(v)) return false;
        if (h > 2 || v > 2) return r.fail(QStringLiteral("Unknown text alignment"));
        it.halign = static_cast<HAlign>(h);
        it.valign = static_cast<VAlign>(v);
        // A font size below 0.5 is refused.
        if (!r.f64(it.fontSize, 0.5, kMaxFontSize, "font size")) return false;
        quint32 tc = 0, fc = 0;
        if (!r.u32(tc) || !r.u32(fc)) return false;
        it.textColor = tc;
        it.fillColor = fc;
        return r.str(it.fontFamily, kMaxNameBytes, "font name") &&
               r.str(it.text, kMaxPreparedTextBytes, "text");
    }
    quint8 mode = 0;
    if (!r.u8(mode)) return false;
    if (mode > 1) return r.fail(QStringLiteral("Unknown picture mode"));
    it.mode = static_cast<PictureMode>(mode);
    it.transparent = flags & kTransparent;
    if (!r.str(it.image, kMaxImageBytes, "picture reference")) return false;
    // Pictures come from the program's own resources only, never from a path
    // a file could point anywhere.
    if (!it.image.isEmpty() && !it.image.startsWith(QLatin1String(":/")))
        return r.fail(QStringLiteral("A picture reference is not a resource name"));
    return true;
}

// Reads the paper size and margins, the item count, then the items, and finally checks the page's
// combined limits.
bool DecodePage(Reader& r, PreparedPage& page)
{
    if (!r.f64(page.paperWidthMm, 1, kMaxPaperMm, "paper width") ||
        !r.f64(page.paperHeightMm, 1, kMaxPaperMm, "paper height") ||
        !r.f64(page.marginLeftMm, 0, kMaxPaperMm, "margin") ||
        !r.f64(page.marginTopMm, 0, kMaxPaperMm, "margin") ||
        !r.f64(page.marginRightMm, 0, kMaxPaperMm, "margin") ||
        !r.f64(page.marginBottomMm, 0, kMaxPaperMm, "margin"))
        return false;
    // Equal sums fail too: a 210 mm sheet with 105 mm left and right margins has no room left.
    if (page.marginLeftMm + page.marginRightMm >= page.paperWidthMm ||
        page.marginTopMm + page.marginBottomMm >= page.paperHeightMm)
        return r.fail(QStringLiteral("The margins leave no printable area"));
    quint32 count = 0;
    if (!r.u32(count)) return false;
    if (count > kMaxPreparedItemsPerPage)
        return r.fail(QStringLiteral("Too many items on a page (%1)").arg(count));
    // Refuses, before the resize, a count the remaining bytes cannot hold, with the ordinary
    // truncation message; count is at most 1000, so the product cannot overflow.
    if (static_cast<qsizetype>(count) * kMinItemBytes > r.remaining())
        return r.need(r.remaining() + 1);
    page.items.resize(count);
    for (PreparedItem& it : page.items)
        if (!DecodeItem(r, it)) return false;
    const QString beyond = PageBeyondBounds(page);
    return beyond.isEmpty() || r.fail(beyond);
}

}  // namespace

// The image is built in a local buffer and moved into out only on success, so out is untouched
// when a limit is hit.
bool EncodePreparedReport(const PreparedReport& report, QByteArray* out, QString* error)
{
    QByteArray data;
    Writer w(data);
    if (report.pages.size() > static_cast<qsizetype>(kMaxPreparedPages)) {
        if (error) *error = QStringLiteral("Too many pages to save.");
        return false;
    }
    w.bytes(kMagic, sizeof kMagic);
    w.u16(kVersion);
    // Without document information the file reads as before it existed.
    const bool info =
        !report.author.isEmpty() || !report.subject.isEmpty() || !report.language.isEmpty();
    const bool keywords = !report.keywords.isEmpty();
    // Written in the slot the reader reads into `reserved`.
    w.u16((info ? kHasDocumentInfo : 0) | (keywords ? kHasKeywords : 0));
    if (!w.str(report.title, kMaxNameBytes, "title", error)) return false;
    if (info && (!w.str(report.author, kMaxNameBytes, "author", error) ||
                 !w.str(report.subject, kMaxNameBytes, "subject", error) ||
                 !w.str(report.language, kMaxNameBytes, "language", error)))
        return false;
    if (keywords && !w.str(report.keywords, kMaxNameBytes, "keywords", error)) return false;
    w.u32(static_cast<quint32>(report.pages.size()));
    for (const PreparedPage& page : report.pages) {
        if (page.items.size() > static_cast<qsizetype>(kMaxPreparedItemsPerPage)) {
            if (error) *error = QStringLiteral("Too many items on a page to save.");
            return false;
        }
        if (const QString beyond = PageBeyondBounds(page); !beyond.isEmpty()) {
            if (error) *error = beyond + QStringLiteral(" to save.");
            return false;
        }
        w.f64(page.paperWidthMm);
        w.f64(page.paperHeightMm);
        w.f64(page.marginLeftMm);
        w.f64(page.marginTopMm);
        w.f64(page.marginRightMm);
        w.f64(page.marginBottomMm);
        w.u32(static_cast<quint32>(page.items.size()));
        for (const PreparedItem& it : page.items)
            if (!EncodeItem(w, it, error)) return false;
    }
    w.bytes(kEndMagic, sizeof kEndMagic);
    // Checked once the whole image is built; the reader refuses the same size before parsing.
    if (data.size() > kMaxPreparedFileBytes) {
        if (error) *error = QStringLiteral("The report is too large to save.");
        return false;
    }
    *out = std::move(data);
    return true;
}

// The report is built locally and moved into out only at the end, so any failure leaves out
// unchanged.
bool DecodePreparedReport(const QByteArray& data, PreparedReport* out, QString* error)
{
    auto failWith = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (data.size() > kMaxPreparedFileBytes)
        return failWith(QStringLiteral("The file is too large."));
    Reader r(data);
    char magic[sizeof kMagic];
    // A short file or a wrong start gets this message rather than a truncation error.
    if (data.size() < static_cast<qsizetype>(sizeof kMagic) || !r.bytes(magic, sizeof magic) ||
        std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return failWith(QStringLiteral("This is not a saved Tolvo report."));
    quint16 version = 0, reserved = 0;
    if (!r.u16(version) || !r.u16(reserved)) return failWith(r.error());
    if (version != kVersion)
        return failWith(
            QStringLiteral(
                "The report was saved in format version %1; this program reads version %2.")
                .arg(version)
                .arg(kVersion));
    if ((reserved & ~(kHasDocumentInfo | kHasKeywords)) != 0)
        return failWith(QStringLiteral("Unknown header flags."));

    PreparedReport report;
    quint32 pages = 0;
    if (!r.str(report.title, kMaxNameBytes, "title")) return failWith(r.error());
    if ((reserved & kHasDocumentInfo) && (!r.str(report.author, kMaxNameBytes, "author") ||
                                          !r.str(report.subject, kMaxNameBytes, "subject") ||
                                          !r.str(report.language, kMaxNameBytes, "language")))
        return failWith(r.error());
    // The writer sets the flag only with some information: one encoding per report.
    if ((reserved & kHasDocumentInfo) && report.author.isEmpty() && report.subject.isEmpty() &&
        report.language.isEmpty())
        return failWith(
            QStringLiteral("The header flags announce document information, but it is empty."));
    if (reserved & kHasKeywords) {
        if (!r.str(report.keywords, kMaxNameBytes, "keywords")) return failWith(r.error());
        if (report.keywords.isEmpty())
            return failWith(
                QStringLiteral("The header flags announce keywords, but they are empty."));
    }
    if (!r.u32(pages)) return failWith(r.error());
    // A report with no pages is refused here.
    if (pages == 0) return failWith(QStringLiteral("The report has no pages."));
    if (pages > kMaxPreparedPages)
        return failWith(QStringLiteral("Too many pages (%1).").arg(pages));
    // The page count is capped, so this bound is at most 5.2 MB and is checked before the pages
    // are allocated.
    if (static_cast<qsizetype>(pages) * kMinPageBytes > r.remaining())
        return failWith(QStringLiteral("The file is truncated."));
    report.pages.resize(pages);
    for (PreparedPage& page : report.pages)
        if (!DecodePage(r, page)) return failWith(r.error());
    char end[sizeof kEndMagic];
    if (!r.bytes(end, sizeof end)) return failWith(r.error());
    if (std::memcmp(end, kEndMagic, sizeof kEndMagic) != 0)
        return failWith(QStringLiteral("The end marker is missing (at byte %1).").arg(r.pos() - 4));
    // Trailing bytes fail even after a correct end marker.
    if (r.remaining() != 0)
        return failWith(QStringLiteral("Unexpected data after the end marker."));
    *out = std::move(report);
    return true;
}

// The image is complete before the file is opened, so an encoding failure never touches the file
// at the path.
bool SavePreparedReport(const PreparedReport& report, const QString& path, QString* error)
{
    QByteArray data;
    if (!EncodePreparedReport(report, &data, error)) return false;
    AtomicFile file;
    if (!file.open(path, error)) return false;
    // A short write counts as failure; the message comes from WriteError with the device's own
    // error text.
    if (file.device().write(data) != data.size()) {
        if (error) *error = WriteError(path, file.device().errorString());
        return false;
    }
    return file.commit(error);
}

// Opens with QFile and reports open or read errors with the path; the bytes read are handed to
// DecodePreparedReport.
bool LoadPreparedReport(const QString& path, PreparedReport* out, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Read at most one byte over the limit: a device that reports no size
    // (a pipe) cannot make us read without end.
    const QByteArray data = file.read(kMaxPreparedFileBytes + 1);
    // A larger file yields kMaxPreparedFileBytes+1 bytes here and then fails in decoding as too
    // large.
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return DecodePreparedReport(data, out, error);
}

}  // namespace tolvo::report
