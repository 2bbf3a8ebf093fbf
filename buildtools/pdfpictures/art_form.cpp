#include "art_form.h"

#include "pdf_art.h"
#include "pdf_art_cairo.h"

#include <QHash>

#include <cairo-pdf.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <string>

namespace tolvo::report {

namespace {

using Object = QPDFObjectHandle;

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

// Writes a direct object as PDF syntax, each indirect object it names as
// "@k 0 R", k its place in `order` (added there when new), as the pack holds it.
class Packer {
public:
    explicit Packer(Object form) { place(form); }

    const std::vector<Object>& order() const { return order_; }

    std::string write(Object o)
    {
        if (o.isIndirect()) return "@" + std::to_string(place(o)) + " 0 R";
        if (o.isDictionary()) {
            std::string out = "<<";
            for (const std::string& key : o.getKeys())
                out += " " + Object::newName(key).unparse() + " " + write(o.getKey(key));
            return out + " >>";
        }
        if (o.isArray()) {
            std::string out = "[";
            for (const Object& item : o.getArrayAsVector()) out += " " + write(item);
            return out + " ]";
        }
        return o.unparse();
    }

private:
    int place(Object o)
    {
        const QPDFObjGen og = o.getObjGen();
        const auto it = places_.constFind({og.getObj(), og.getGen()});
        if (it != places_.constEnd()) return *it;
        order_.push_back(o);
        return places_[{og.getObj(), og.getGen()}] = int(order_.size() - 1);
    }

    std::vector<Object> order_;
    QHash<std::pair<int, int>, int> places_;
};

}  // namespace

QList<PdfObject> ArtForm(const VectorArt& art, QString* error)
{
    auto fail = [&](const QString& why) {
        *error = why;
        return QList<PdfObject>();
    };
    const QByteArray file = PaintedFile(art);
    if (file.isEmpty()) return fail(QStringLiteral("cairo wrote no file"));
    try {
        QPDF pdf;
        pdf.processMemoryFile("art", file.constData(), std::size_t(file.size()));
        // The page paints one thing: the form, named in its resources.
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.size() != 1) return fail(QStringLiteral("cairo's file has no single page"));
        Object form;
        for (const auto& [name, o] : pages.front().getFormXObjects()) form = o;
        if (!form.isStream()) return fail(QStringLiteral("no form painted on the page"));

        // The form and what it refers to, in the order found.
        Packer packer(form);
        QList<PdfObject> out;
        for (std::size_t i = 0; i < packer.order().size(); ++i) {
            Object o = packer.order()[i];
            Object dict = o.isStream() ? o.getDict().shallowCopy() : o.shallowCopy();
            if (i == 0) {
                // Onto the unit square, y up, as the image it stands for.
                if (dict.hasKey("/Matrix"))
                    return fail(QStringLiteral("the form's dictionary is not as expected"));
                const QByteArray matrix =
                    "[ " + QByteArray::number(1 / art.size.width(), 'g', 9) + " 0 0 " +
                    QByteArray::number(-1 / art.size.height(), 'g', 9) + " 0 1 ]";
                dict.replaceKey("/Matrix", Object::parse(matrix.toStdString()));
            }
            // A stream's data as cairo filtered it; its length is the data's own.
            if (o.isStream()) dict.removeKey("/Length");
            PdfObject packed;
            packed.head = QByteArray::fromStdString("\n" + packer.write(dict) + "\n");
            if (o.isStream()) {
                const std::shared_ptr<Buffer> data = o.getRawStreamData();
                packed.stream = "stream\n" +
                                QByteArray(reinterpret_cast<const char*>(data->getBuffer()),
                                           qsizetype(data->getSize())) +
                                "\nendstream";
            }
            out.push_back(packed);
        }
        return out;
    } catch (const std::exception& e) {
        return fail(QStringLiteral("cairo's file does not read: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace tolvo::report
