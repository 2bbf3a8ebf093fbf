#include "art_form.h"

#include "pdf_art.h"
#include "pdf_art_cairo.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <cairo-pdf.h>

#include <iterator>

namespace tolvo::report {

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page file where the art, painted whole, becomes a form XObject.
QByteArray PaintedFile(const VectorArt& art)
{
    QByteArray pdf;
    cairo_surface_t* surface = ArtSurface(art);
    if (!surface) return {};
    cairo_surface_t* file =
        cairo_pdf_surface_create_for_stream(Append, &pdf, art.size.width(), art.size.height());
    cairo_t* cr = cairo_create(file);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_finish(file);
    const bool ok = cairo_surface_status(file) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(file);
    cairo_surface_destroy(surface);
    return ok ? pdf : QByteArray();
}

// Each object's bytes from "N 0 obj\n" to "endobj", by the cross-reference table.
QMap<int, QByteArray> Objects(const QByteArray& pdf)
{
    static const QRegularExpression start(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    static const QRegularExpression entry(QStringLiteral("(\\d{10}) \\d{5} n"));
    const QRegularExpressionMatch m = start.match(QString::fromLatin1(pdf.right(64)));
    if (!m.hasMatch()) return {};
    const qsizetype xref = m.captured(1).toLongLong();
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    if (trailer < 0) return {};
    // One subsection from object 0, as cairo writes it.
    const QStringList lines =
        QString::fromLatin1(pdf.mid(xref, trailer - xref)).split(u'\n', Qt::SkipEmptyParts);
    QMap<qsizetype, int> byOffset;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QRegularExpressionMatch e = entry.match(lines[i]);
        if (e.hasMatch()) byOffset.insert(e.captured(1).toLongLong(), int(i - 2));
    }
    QMap<int, QByteArray> objects;
    for (auto it = byOffset.constBegin(); it != byOffset.constEnd(); ++it) {
        const qsizetype end = std::next(it) == byOffset.constEnd() ? xref : std::next(it).key();
        QByteArray body = pdf.mid(it.key(), end - it.key());
        const qsizetype header = body.indexOf(" 0 obj");
        const qsizetype close = body.lastIndexOf("endobj");
        if (header < 0 || close < 0) return {};
        objects.insert(it.value(), body.mid(header + 6, close - header - 6));
    }
    return objects;
}

}  // namespace

QList<PdfObject> ArtForm(const VectorArt& art, QString* error)
{
    auto fail = [&](const char* why) {
        *error = QString::fromLatin1(why);
        return QList<PdfObject>();
    };
    const QMap<int, QByteArray> objects = Objects(PaintedFile(art));
    if (objects.isEmpty()) return fail("cairo wrote no readable file");
    // The page paints one thing: the form, named in its resources.
    static const QRegularExpression resources(QStringLiteral("/Resources (\\d+) 0 R"));
    static const QRegularExpression xobject(
        QStringLiteral("/XObject\\s*<<\\s*/\\w+\\s+(\\d+) 0 R\\s*>>"));
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    int form = -1;
    for (const QByteArray& o : objects) {
        if (!o.contains("/Type /Page ") && !o.contains("/Type /Page>>")) continue;
        const QRegularExpressionMatch r = resources.match(QString::fromLatin1(o));
        const QRegularExpressionMatch m =
            r.hasMatch() ? xobject.match(QString::fromLatin1(objects.value(r.captured(1).toInt())))
                         : QRegularExpressionMatch();
        if (m.hasMatch()) form = m.captured(1).toInt();
    }
    if (!objects.contains(form) || !objects[form].contains("/Subtype /Form"))
        return fail("no form painted on the page");

    // The form and what it refers to, in the order found.
    QList<int> order{form};
    QHash<int, int> place{{form, 0}};
    QList<PdfObject> out;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QByteArray& body = objects.value(order[i]);
        const qsizetype streamAt = body.indexOf("\nstream\n");
        const QByteArray head = streamAt < 0 ? body : body.left(streamAt + 1);
        if (head.contains('@')) return fail("an object's dictionary holds '@'");
        QByteArray rewritten;
        qsizetype from = 0;
        QRegularExpressionMatchIterator refs = reference.globalMatch(QString::fromLatin1(head));
        while (refs.hasNext()) {
            const QRegularExpressionMatch r = refs.next();
            const int n = r.captured(1).toInt();
            if (!objects.contains(n)) return fail("a reference to a missing object");
            if (!place.contains(n)) {
                place.insert(n, int(order.size()));
                order.push_back(n);
            }
            rewritten +=
                head.mid(from, r.capturedStart(1) - from) + '@' + QByteArray::number(place[n]);
            from = r.capturedEnd(1);
        }
        rewritten += head.mid(from);
        out.push_back({rewritten, streamAt < 0 ? QByteArray() : body.mid(streamAt + 1)});
    }
    // Onto the unit square, y up, as the image it stands for.
    PdfObject& f = out.front();
    if (f.head.contains("/Matrix") || !f.head.startsWith("\n<<"))
        return fail("the form's dictionary is not as expected");
    f.head.insert(3, " /Matrix [ " + QByteArray::number(1 / art.size.width(), 'g', 9) + " 0 0 " +
                         QByteArray::number(-1 / art.size.height(), 'g', 9) + " 0 1 ]");
    return out;
}

}  // namespace tolvo::report
