/*
 * Rebuilds cairo's finished PDF into the final file in one pass. Drawn indexes cairo's objects
 * from its cross-reference table and reads them by byte range. Writer copies or replaces each
 * object while recording its offset, then writes a new cross-reference table and trailer. On the
 * way, the catalog gains a language tag, viewer preferences and bookmarks. Forms that use
 * kHiddenTextColour become invisible text, and placeholder images of registered sizes are replaced
 * by packed pictures (replaceImages) or outline forms (placeOutlines). Objects added past cairo's
 * /Size take numbers from Writer::add, and any failure is thrown and turned into finish()'s false
 * and error text.
 */
#include "pdf_output.h"

#include "pdf_pictures.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>

#include <QRegularExpression>

#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvo::report {

namespace {

// An outline placeholder's height carries its form's index plus one, so the third registered form
// (index 2) is drawn as a 5 by 3 image; the width alone tells it from a picture's placeholder.
constexpr int kOutlinePlaceholderWidth = 5;  // pictures' placeholders are 3 wide

// zlib's stream without Qt's length in front: what /FlateDecode reads.
QByteArray Deflated(const QByteArray& data) { return qCompress(data).mid(4); }

// Runs the data through qpdf's inflating pipeline into a string sink, the reverse of Deflated for
// the form streams rewritten below.
QByteArray Inflated(const QByteArray& data)
{
    std::string out;
    Pl_String sink("inflated", nullptr, out);
    Pl_Flate inflate("inflate", &sink, Pl_Flate::a_inflate);
    inflate.write(reinterpret_cast<const unsigned char*>(data.constData()),
                  std::size_t(data.size()));
    // finish() flushes what the inflater still holds into the sink; without it the end of the
    // content could be missing.
    inflate.finish();
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Fixed notation never uses an exponent, which PDF numbers cannot have, and twelve decimals keep
// small factors such as 1/bw exact enough.
QByteArray Number(double v) { return QByteArray::number(v, 'f', 12); }

// `head` with each "@k" standing for object numbers[k] ("12 0 R" reads
// "@k 0 R" in the pack); throws when it names an object the picture lacks.
QByteArray Renumbered(const QByteArray& head, const std::vector<int>& numbers)
{
    QByteArray out;
    qsizetype from = 0;
    // Each pass appends the text before the '@' and the mapped number, then moves `from` past the
    // digits: with numbers {40, 57}, "/R @1 0 R" becomes "/R 57 0 R".
    for (qsizetype at = head.indexOf('@'); at >= 0; at = head.indexOf('@', from)) {
        qsizetype end = at + 1;
        while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end]))) ++end;
        bool ok = false;
        const int k = head.mid(at + 1, end - at - 1).toInt(&ok);
        // A bare '@' with no digits fails toInt, so it throws as well.
        if (!ok || k < 0 || std::size_t(k) >= numbers.size() || !head.mid(end).startsWith(" 0 R"))
            throw std::runtime_error("a packed picture refers to an object it lacks");
        out += head.mid(from, at - from) + QByteArray::number(numbers[std::size_t(k)]);
        from = end;
    }
    return out + head.mid(from);
}

// The finished file as it is written: each object's place, for its xref.
class Writer {
public:
    explicit Writer(QIODevice* device) : device_(device) {}
    void write(const QByteArray& b)
    {
        // A short write throws rather than leaving offsets that no longer match the bytes on the
        // device.
        if (device_->write(b) != b.size())
            throw std::runtime_error(device_->errorString().toStdString());
        at_ += b.size();
    }
    // An object as its whole text, "n 0 obj" to "endobj".
    void copy(int number, const QByteArray& text)
    {
        // The offset is taken before the write, so it points at "n 0 obj".
        placeOf(number) = at_;
        write(text);
    }
    void object(int number, const QByteArray& body)
    {
        copy(number, QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
    }
    // A stream of `dict` ("<< ... >>" without its length) holding `data`.
    void stream(int number, QByteArray dict, const QByteArray& data)
    {
        // "/Length n " goes before the dictionary's last ">>": "<< /Type /XObject >>" holding 100
        // bytes becomes "<< /Type /XObject /Length 100 >>".
        dict.insert(dict.lastIndexOf(">>"), "/Length " + QByteArray::number(data.size()) + ' ');
        object(number, dict + "\nstream\n" + data + "\nendstream");
    }
    // New numbers only follow cairo's if setNext was called with its /Size first, as finish()
    // does.
    int add() { return next_++; }
    void setNext(int next) { next_ = next; }
    // The cross-reference table and the trailer naming `root` and `info`.
    void finish(const QByteArray& root, const QByteArray& info)
    {
        const qint64 xref = at_;
        // Every number handed out gets a row, written or not.
        places_.resize(std::size_t(std::max<int>(next_, int(places_.size()))), -1);
        QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(places_.size())) + '\n';
        char line[32];
        for (std::size_t n = 0; n < places_.size(); ++n) {
            // Row 0 is always the free list's head with generation 65535; numbers reserved but
            // never written are marked free.
            if (n == 0 || places_[n] < 0)
                std::snprintf(line, sizeof line, "0000000000 %05d f \n", n == 0 ? 65535 : 0);
            else
                std::snprintf(line, sizeof line, "%010lld 00000 n \n", (long long)places_[n]);
            table += line;
            // Flushed in pieces so the table for a large batch is never held whole.
            if (table.size() > 65536) {
                write(table);
                table.clear();
            }
        }
        table += "trailer\n<< /Size " + QByteArray::number(qsizetype(places_.size())) + " /Root " +
                 root + (info.isEmpty() ? QByteArray() : " /Info " + info) + " >>\nstartxref\n" +
                 QByteArray::number(xref) + "\n%%EOF\n";
        write(table);
    }

private:
    qint64& placeOf(int number)
    {
        if (number < 0 || number > (1 << 24))
            throw std::runtime_error("object number out of range");
        // Growing fills the gap with -1, which finish() writes as free rows.
        if (std::size_t(number) >= places_.size()) places_.resize(std::size_t(number) + 1, -1);
        return places_[std::size_t(number)];
    }
    QIODevice* device_;
    qint64 at_ = 0;
    int next_ = 1;
    std::vector<qint64> places_;  // by object number; -1 for none
};

// cairo's file: its objects' places from its cross-reference table, read one
// at a time.
class Drawn {
public:
    explicit Drawn(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw std::runtime_error(file_.errorString().toStdString());
        const qint64 size = file_.size();
        // startxref sits in the file's last bytes; only the final 1024 are searched.
        const QByteArray tail = read(std::max<qint64>(0, size - 1024), size);
        const qsizetype at = tail.lastIndexOf("startxref");
        if (at < 0) throw std::runtime_error("the drawn PDF has no cross-reference table");
        const qint64 xref = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
        // Everything from the table to the end: the rows and the trailer.
        const QByteArray table = read(xref, size);
        // "xref", "first count", then one line an object (no list of lines:
        // a batch has tens of thousands).
        qsizetype line = table.indexOf('\n') + 1;
        const qsizetype rangeEnd = table.indexOf('\n', line);
        if (!table.startsWith("xref") || line <= 0 || rangeEnd < 0)
            throw std::runtime_error("the drawn PDF's cross-reference table is malformed");
        // Only the first subsection's "first count" line is read; rows are numbered from `first`
        // on.
        const QList<QByteArray> range = table.mid(line, rangeEnd - line).trimmed().split(' ');
        const int first = range.value(0).toInt(), count = range.value(1).toInt();
        line = rangeEnd + 1;
        objects_.reserve(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            const qsizetype end = table.indexOf('\n', line);
            if (end < 0)
                throw std::runtime_error("the drawn PDF's cross-reference table is malformed");
            const QByteArrayView entry = QByteArrayView(table).sliced(line, end - line).trimmed();
            // Free rows are dropped; an in-use row starts with its ten-digit offset.
            if (entry.endsWith(" n"))
                objects_.push_back({entry.first(10).toLongLong(), first + i, 0});
            line = end + 1;
        }
        // Sorted by offset, each object ends where the next begins and the last ends at the table,
        // so a Place's range may include whitespace after "endobj".
        std::sort(objects_.begin(), objects_.end(),
                  [](const Place& a, const Place& b) { return a.from < b.from; });
        for (std::size_t i = 0; i < objects_.size(); ++i)
            objects_[i].to = i + 1 < objects_.size() ? objects_[i + 1].from : xref;
        trailer_ = table.mid(table.indexOf("trailer"));
        // The header is everything before the first object: the version line and whatever follows
        // it.
        header_ = read(0, objects_.empty() ? 0 : objects_.front().from);
    }
    struct Place {
        qint64 from;
        int number;
        qint64 to;
    };
    const std::vector<Place>& objects() const { return objects_; }
    const QByteArray& trailer() const { return trailer_; }
    const QByteArray& header() const { return header_; }
    QByteArray read(qint64 from, qint64 to)
    {
        if (to < from || !file_.seek(from))
            throw std::runtime_error("the drawn PDF cannot be read");
        QByteArray b = file_.read(to - from);
        if (b.size() != to - from) throw std::runtime_error("the drawn PDF cannot be read");
        return b;
    }
    QByteArray object(int number)
    {
        // A linear search, used only for the catalog and the page tree.
        for (const Place& p : objects_)
            if (p.number == number) return read(p.from, p.to);
        throw std::runtime_error("the drawn PDF lacks an object");
    }

private:
    QFile file_;
    std::vector<Place> objects_;  // in the file's order
    QByteArray trailer_, header_;
};

// The "n g R" after `key` in `text`, as it is written; empty for none.
QByteArray RefAfter(const QByteArray& text, const QByteArray& key)
{
    // Only the 40 bytes after the first occurrence of `key` are matched: "/Root 1 0 R" gives "1 0
    // R".
    static const QRegularExpression ref(QStringLiteral("^\\s*(\\d+\\s+\\d+\\s+R)"));
    const qsizetype at = text.indexOf(key);
    if (at < 0) return {};
    const QRegularExpressionMatch m = ref.match(QString::fromLatin1(text.mid(at + key.size(), 40)));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

int IntAfter(const QByteArray& head, const QByteArray& key)
{
    // The key must be followed by a space, so "/Width" does not match "/Widths"; the value ends at
    // a space or newline, and -1 stands for missing or not a number.
    const qsizetype at = head.indexOf(key + ' ');
    if (at < 0) return -1;
    bool ok = false;
    const int v = head.mid(at + key.size() + 1, 12)
                      .trimmed()
                      .split(' ')
                      .value(0)
                      .split('\n')
                      .value(0)
                      .toInt(&ok);
    return ok ? v : -1;
}

// cairo names a picture drawn twice on a page twice in the page's resources:
// each name is kept once.
QByteArray WithoutRepeatedNames(const QByteArray& body)
{
    QByteArray out = body;
    // Only the first dictionary of each kind, up to its first ">>", is looked at.
    for (const char* key : {"/XObject <<", "/Font <<", "/Pattern <<", "/Shading <<"}) {
        const qsizetype at = out.indexOf(key);
        if (at < 0) continue;
        const qsizetype from = at + qsizetype(std::strlen(key));
        const qsizetype to = out.indexOf(">>", from);
        if (to < 0) continue;
        const QList<QByteArray> words = out.mid(from, to - from).simplified().split(' ');
        // Only a dictionary of references, "/name n g R" each.
        bool references = words.size() % 4 == 0;
        for (qsizetype i = 0; references && i < words.size(); i += 4)
            references = words[i].startsWith('/') && words[i + 3] == "R";
        if (!references) continue;
        QByteArray kept = " ";
        QList<QByteArray> names;
        for (qsizetype i = 0; i < words.size(); i += 4) {
            // The first entry for a name is kept: "/x5 5 0 R /x5 5 0 R" becomes " /x5 5 0 R ".
            if (names.contains(words[i])) continue;
            names << words[i];
            kept += words[i] + ' ' + words[i + 1] + ' ' + words[i + 2] + ' ' + words[i + 3] + ' ';
        }
        out.replace(from, to - from, kept);
    }
    return out;
}

// A stream's dictionary without its length, which the writer gives again.
QByteArray WithoutLength(const QByteArray& dict)
{
    // Removes both a direct length ("/Length 12") and an indirect one ("/Length 7 0 R").
    static const QRegularExpression length(QStringLiteral("/Length\\s+\\d+(\\s+\\d+\\s+R)?"));
    return QString::fromLatin1(dict).remove(length).toLatin1();
}

// The data between "stream" and "endstream", as the file holds it.
QByteArray StreamData(const QByteArray& stream)
{
    qsizetype from = stream.startsWith("stream\r\n") ? 8 : stream.startsWith("stream\n") ? 7 : -1;
    qsizetype end = stream.lastIndexOf("endstream");
    if (from < 0 || end < from) throw std::runtime_error("a packed picture's stream is malformed");
    // The end-of-line before "endstream" is not part of the data, whether LF or CRLF.
    if (end > from && stream[end - 1] == '\n') --end;
    if (end > from && stream[end - 1] == '\r') --end;
    return stream.mid(from, end - from);
}

QByteArray HexText(const QString& s)
{
    // UTF-16BE with its byte-order mark, as hex, so titles in any script need no escaping: "Ab"
    // gives <feff00410062>.
    QByteArray utf16 = "\xfe\xff";
    for (QChar c : s) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
    return '<' + utf16.toHex() + '>';
}

// The dictionary declares /FlateDecode and the data is written as given, so the picture's pixels
// must already be deflated.
QByteArray ImageDict(const PdfPicture& p, const char* colours)
{
    return "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(p.width) + " /Height " +
           QByteArray::number(p.height) + " /ColorSpace " + colours +
           " /BitsPerComponent 8 /Interpolate true /Filter /FlateDecode >>";
}

}  // namespace

bool PdfOutput::write(const char* data, qint64 length)
{
    // True only when every byte reached the device.
    if (device_->write(data, length) == length) return true;
    // Later writes reset the device's error: the first one names the cause.
    if (writeError_.isEmpty()) writeError_ = device_->errorString();
    return false;
}

void PdfOutput::replaceImages(QSize placeholder, const PdfPicture* picture)
{
    // Only the pointer is held and it is read in finish(), so the picture must outlive that call.
    placeholders_.insert(placeholder, picture);
}

QSize PdfOutput::placeOutlines(const QByteArray& content, const QRect& box)
{
    auto known = outlineFormOf_.constFind(content);
    if (known == outlineFormOf_.constEnd()) {
        // An empty size tells the caller there is no placeholder: the table is full, or the box is
        // empty; repeated content reuses its form whatever the box.
        if (outlineForms_.size() >= kMaxOutlineForms || box.isEmpty()) return {};
        known = outlineFormOf_.insert(content, int(outlineForms_.size()));
        outlineForms_.push_back({content, box});
    }
    // Forms number from one in the height: first content 5x1, second 5x2, the first again 5x1.
    return {kOutlinePlaceholderWidth, *known + 1};
}

bool PdfOutput::finish(const QString& drawn, const PdfFinish& finish, QIODevice* out,
                       QString* error) const
{
    // One pass over cairo's file, object by object: nothing but the places of
    // its objects is held, whatever the number of pages.
    try {
        Drawn in(drawn);
        Writer file(out);
        const QByteArray root = RefAfter(in.trailer(), "/Root");
        const QByteArray info = RefAfter(in.trailer(), "/Info");
        const int size = IntAfter(in.trailer(), "/Size");
        if (root.isEmpty() || size <= 0) throw std::runtime_error("the drawn PDF has no catalog");
        const int rootNumber = root.split(' ').value(0).toInt();
        const int infoNumber = info.isEmpty() ? -1 : info.split(' ').value(0).toInt();
        // Numbers for added objects start after all of cairo's, so none collide.
        file.setNext(size);

        // The bookmarks' pages, in order, from cairo's one page tree.
        QList<QByteArray> pages;
        // The root is reserved before copying because the catalog, copied early, must name it;
        // add() starts at /Size, which is at least 1, so the test below holds.
        const int outlineRoot = finish.outline.isEmpty() ? -1 : file.add();
        if (outlineRoot > 0) {
            const QByteArray catalog = in.object(rootNumber);
            const QByteArray tree =
                in.object(RefAfter(catalog, "/Pages").split(' ').value(0).toInt());
            // Pages come from the root tree's /Kids only, cairo's single flat list; each entry is
            // kept as "n g R" for a /Dest.
            const qsizetype kids = tree.indexOf("/Kids");
            const QByteArray list = tree.mid(kids, tree.indexOf(']', kids) - kids);
            static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+(\\d+)\\s+R"));
            for (const auto& m : ref.globalMatch(QString::fromLatin1(list)))
                pages << m.captured(0).toLatin1();
        }

        file.write(in.header());
        for (const Drawn::Place& place : in.objects()) {
            const QByteArray text = in.read(place.from, place.to);
            const int n = place.number;
            // Everything after "n 0 obj" is the object's body.
            const qsizetype body = text.indexOf("obj") + 3;
            if (n == rootNumber) {
                QByteArray catalog = text.mid(body, text.lastIndexOf("endobj") - body).trimmed();
                QByteArray more;
                if (!finish.language.isEmpty()) {
                    // A language tag is letters, digits and hyphens.
                    QString tag = finish.language;
                    // Keeps ASCII letters, digits and hyphens: "ar-EG" stays, "ar_EG" becomes
                    // "arEG".
                    tag.removeIf(
                        [](QChar c) { return !(c.isLetterOrNumber() || c == u'-') || c > u'z'; });
                    more += " /Lang (" + tag.toLatin1() + ')';
                }
                QByteArray prefs;
                if (finish.displayTitle) prefs += " /DisplayDocTitle true";
                // A right-to-left language such as "ar" or "he" also sets the reading direction.
                if (!finish.language.isEmpty() &&
                    QLocale(finish.language).textDirection() == Qt::RightToLeft)
                    prefs += " /Direction /R2L";
                if (!prefs.isEmpty()) more += " /ViewerPreferences <<" + prefs + " >>";
                // Bookmarks are announced only when the page tree gave pages to point at.
                if (outlineRoot > 0 && !pages.isEmpty())
                    more += " /Outlines " + QByteArray::number(outlineRoot) +
                            " 0 R /PageMode /UseOutlines";
                // Added inside the catalog, before its last ">>".
                catalog.insert(catalog.lastIndexOf(">>"), more + '\n');
                file.object(n, catalog);
                continue;
            }
            const qsizetype streamAt = text.indexOf(">>\nstream", body);
            // Objects without a stream are page dictionaries and the like, whose resources may
            // repeat names; the info dictionary is copied untouched.
            if (streamAt < 0 || n == infoNumber) {
                file.copy(n, n == infoNumber ? text : WithoutRepeatedNames(text));
                continue;
            }
            // A stream's dictionary, which cairo writes without strings.
            const QByteArray head = text.mid(body, streamAt + 2 - body);
            // A dictionary holding a string is not one of cairo's streams handled below, so it is
            // copied as is.
            if (head.contains('(')) {
                file.copy(n, text);
                continue;
            }
            // Ten bytes is ">>\nstream\n", so the data starts right after the keyword's newline.
            const qsizetype dataFrom = streamAt + 10;
            qsizetype dataTo = text.lastIndexOf("endstream");
            if (dataTo > dataFrom && text[dataTo - 1] == '\n') --dataTo;
            if (dataTo > dataFrom && text[dataTo - 1] == '\r') --dataTo;
            if (head.contains("/Subtype /Form") && head.contains("/FlateDecode")) {
                // A form of the canvas's text for readers only becomes invisible text.
                const QByteArray content = Inflated(text.mid(dataFrom, dataTo - dataFrom));
                // Text render mode 3 neither fills nor strokes, so the text still extracts but is
                // not seen; the stream is deflated again and its length recomputed.
                if (content.contains(kHiddenTextColour)) {
                    file.stream(n, WithoutLength(head.trimmed()),
                                Deflated(QByteArrayLiteral("3 Tr\n") + content));
                    continue;
                }
            } else if (head.contains("/Subtype /Image")) {
                const int w = IntAfter(head, "/Width"), h = IntAfter(head, "/Height");
                const int form = h - 1;
                // Any other 5-wide image, or a height outside the table, falls through to the
                // picture check or a plain copy.
                if (w == kOutlinePlaceholderWidth && form >= 0 && form < outlineForms_.size()) {
                    // Drawn over the unit square mapped onto the form's box:
                    // x' = (x - left) / w, y' = (top + h - y) / h.
                    const QRect& box = outlineForms_[form].box;
                    const double bw = box.width(), bh = box.height();
                    // Cairo draws the image over the unit square; this matrix maps the box onto
                    // it, so the outlines land where the placeholder was. Box (10, 20, 100x50)
                    // gives [0.01 0 0 -0.02 -0.1 1.4]: (10, 70) maps to (0, 0) and (110, 20) to
                    // (1, 1).
                    file.stream(n,
                                "<< /Type /XObject /Subtype /Form /BBox [ " +
                                    QByteArray::number(box.left()) + ' ' +
                                    QByteArray::number(box.top()) + ' ' +
                                    QByteArray::number(box.left() + box.width()) + ' ' +
                                    QByteArray::number(box.top() + box.height()) + " ] /Matrix [ " +
                                    Number(1 / bw) + " 0 0 " + Number(-1 / bh) + ' ' +
                                    Number(-box.left() / bw) + ' ' + Number((box.top() + bh) / bh) +
                                    " ] /Resources << >> /Filter /FlateDecode >>",
                                Deflated(outlineForms_[form].content));
                    continue;
                }
                // A picture's placeholder is known only by its width and height.
                const auto found = placeholders_.constFind(QSize(w, h));
                if (found != placeholders_.constEnd()) {
                    const PdfPicture& p = **found;
                    if (!p.form.isEmpty()) {
                        // The form takes the placeholder's number, its other objects new ones.
                        std::vector<int> numbers{n};
                        // The first part keeps number n, so the page's references to the
                        // placeholder now reach the form.
                        for (qsizetype k = 1; k < p.form.size(); ++k) numbers.push_back(file.add());
                        for (qsizetype k = 0; k < p.form.size(); ++k) {
                            const PdfObject& o = p.form[k];
                            const QByteArray dict = Renumbered(o.head, numbers).trimmed();
                            if (o.stream.isEmpty()) {
                                if (k == 0)
                                    throw std::runtime_error(
                                        "a packed picture's form is not a stream");
                                // A part without a stream is written as a plain object.
                                file.object(numbers[std::size_t(k)], dict);
                                continue;
                            }
                            if (!dict.startsWith("<<") || !dict.endsWith(">>"))
                                throw std::runtime_error(
                                    "a packed picture's stream has no dictionary");
                            // The packed data is copied as stored and its length taken again.
                            file.stream(numbers[std::size_t(k)], WithoutLength(dict),
                                        StreamData(o.stream));
                        }
                        continue;
                    }
                    // A pixel picture also takes the placeholder's number, so the page's reference
                    // stays valid.
                    QByteArray dict = ImageDict(p, "/DeviceRGB");
                    int mask = -1;
                    if (!p.alpha.isEmpty()) {
                        // Alpha becomes a soft mask, an object of its own named from the image.
                        mask = file.add();
                        dict.insert(dict.lastIndexOf(">>"),
                                    "/SMask " + QByteArray::number(mask) + " 0 R ");
                    }
                    file.stream(n, dict, p.rgb);
                    if (mask > 0) file.stream(mask, ImageDict(p, "/DeviceGray"), p.alpha);
                    continue;
                }
            }
            // Everything not replaced above is copied byte for byte.
            file.copy(n, text);
        }

        if (outlineRoot > 0) {
            // A bookmark needs both a title and a page: three titles over two pages give two
            // bookmarks.
            const qsizetype count = std::min(pages.size(), finish.outline.size());
            // Numbers are taken in a row so that neighbours are first + i ± 1: with first 50 and
            // three items, 51 has /Prev 50 and /Next 52.
            const int first = file.add();
            for (qsizetype i = 1; i < count; ++i) file.add();
            for (qsizetype i = 0; i < count; ++i) {
                QByteArray item = "<< /Title " + HexText(finish.outline[i]) + " /Parent " +
                                  QByteArray::number(outlineRoot) + " 0 R /Dest [ " + pages[i] +
                                  " /Fit ]";
                if (i > 0) item += " /Prev " + QByteArray::number(first + i - 1) + " 0 R";
                if (i + 1 < count) item += " /Next " + QByteArray::number(first + i + 1) + " 0 R";
                file.object(int(first + i), item + " >>");
            }
            QByteArray outlines = "<< /Type /Outlines";
            // Without pages the outline root is left empty.
            if (count > 0)
                outlines += " /First " + QByteArray::number(first) + " 0 R /Last " +
                            QByteArray::number(first + count - 1) + " 0 R /Count " +
                            QByteArray::number(count);
            file.object(outlineRoot, outlines + " >>");
        }
        // The trailer keeps cairo's root and info references, which copying leaves at their
        // numbers.
        file.finish(root, info);
        return true;
    } catch (const std::exception& e) {
        // Failures from Drawn, Writer and the packed pictures all end here; `out` may already hold
        // part of a file.
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
}

}  // namespace tolvo::report
