#include "pdf_output.h"

#include "pdf_pictures.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvo::report {

namespace {

using Object = QPDFObjectHandle;

// Throws what the device says, so qpdf's writer stops at the first failed write.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice* device) : Pipeline("device", nullptr), device_(device) {}
    void write(unsigned char const* data, size_t length) override
    {
        if (device_->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            throw std::runtime_error(device_->errorString().toStdString());
    }
    void finish() override {}

private:
    QIODevice* device_;
};

std::string Bytes(const QByteArray& b) { return {b.constData(), std::size_t(b.size())}; }

// `head` with each "@k" standing for the text of refs[k] ("12 0 R" reads
// "@k 0 R" in the pack); throws when it names an object the picture lacks.
std::string Renumbered(const QByteArray& head, const std::vector<Object>& refs)
{
    std::string out;
    qsizetype from = 0;
    for (qsizetype at = head.indexOf('@'); at >= 0; at = head.indexOf('@', from)) {
        qsizetype end = at + 1;
        while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end]))) ++end;
        bool ok = false;
        const int k = head.mid(at + 1, end - at - 1).toInt(&ok);
        if (!ok || k < 0 || std::size_t(k) >= refs.size() || !head.mid(end).startsWith(" 0 R"))
            throw std::runtime_error("a packed picture refers to an object it lacks");
        const QPDFObjGen og = refs[std::size_t(k)].getObjGen();
        out += Bytes(head.mid(from, at - from)) + std::to_string(og.getObj()) + ' ' +
               std::to_string(og.getGen());
        from = end + 2;  // " 0": the generation
    }
    return out + Bytes(head.mid(from));
}

// The data between "stream" and "endstream", as the file holds it.
std::string StreamData(const QByteArray& stream)
{
    qsizetype from = stream.startsWith("stream\r\n") ? 8 : stream.startsWith("stream\n") ? 7 : -1;
    qsizetype end = stream.lastIndexOf("endstream");
    if (from < 0 || end < from) throw std::runtime_error("a packed picture's stream is malformed");
    if (end > from && stream[end - 1] == '\n') --end;
    if (end > from && stream[end - 1] == '\r') --end;
    return Bytes(stream.mid(from, end - from));
}

// A stream of `dict` holding `data` as it is (already filtered).
void SetStream(Object stream, Object dict, const std::string& data)
{
    const Object filter = dict.getKey("/Filter");
    const Object parms = dict.getKey("/DecodeParms");
    dict.removeKey("/Length");
    stream.replaceDict(dict);
    stream.replaceStreamData(data, filter, parms);
}

// The placeholder `image` becomes the picture's form: the form takes its
// object, the form's other objects new ones.
void PutForm(QPDF& pdf, Object image, const PdfPicture& picture)
{
    const QList<PdfObject>& objects = picture.form;
    std::vector<Object> refs{image};
    for (qsizetype k = 1; k < objects.size(); ++k)
        refs.push_back(objects[k].stream.isEmpty() ? Object::newReserved(&pdf) : pdf.newStream());
    for (qsizetype k = 0; k < objects.size(); ++k) {
        Object parsed = Object::parse(&pdf, Renumbered(objects[k].head, refs));
        if (!objects[k].stream.isEmpty()) {
            if (!parsed.isDictionary())
                throw std::runtime_error("a packed picture's stream has no dictionary");
            SetStream(refs[std::size_t(k)], parsed, StreamData(objects[k].stream));
        } else if (k == 0) {
            throw std::runtime_error("a packed picture's form is not a stream");
        } else {
            pdf.replaceReserved(refs[std::size_t(k)], parsed);
        }
    }
}

Object ImageDict(const PdfPicture& p, const char* colours)
{
    Object d = Object::newDictionary();
    d.replaceKey("/Type", Object::newName("/XObject"));
    d.replaceKey("/Subtype", Object::newName("/Image"));
    d.replaceKey("/Width", Object::newInteger(p.width));
    d.replaceKey("/Height", Object::newInteger(p.height));
    d.replaceKey("/ColorSpace", Object::newName(colours));
    d.replaceKey("/BitsPerComponent", Object::newInteger(8));
    d.replaceKey("/Interpolate", Object::newBool(true));
    d.replaceKey("/Filter", Object::newName("/FlateDecode"));
    return d;
}

// The placeholder `image` becomes the picture's deflated pixels.
void PutImage(QPDF& pdf, Object image, const PdfPicture& p)
{
    Object dict = ImageDict(p, "/DeviceRGB");
    if (!p.alpha.isEmpty()) {
        Object mask = pdf.newStream();
        SetStream(mask, ImageDict(p, "/DeviceGray"), Bytes(p.alpha));
        dict.replaceKey("/SMask", mask);
    }
    SetStream(image, dict, Bytes(p.rgb));
}

constexpr int kOutlinePlaceholderWidth = 5;  // pictures' placeholders are 3 wide

// zlib's stream without Qt's length in front: what /FlateDecode reads.
std::string Deflated(const QByteArray& data) { return Bytes(qCompress(data).mid(4)); }

// A real number as a PDF file writes it: no exponent, enough digits.
Object Real(double v) { return Object::newReal(v, 12, true); }

// The placeholder `image`, drawn over the unit square mapped onto `box`,
// becomes a form drawing `content` in the page's own coordinates.
void PutOutlineForm(Object image, const QByteArray& content, const QRect& box)
{
    const double w = box.width(), h = box.height();
    Object d = Object::newDictionary();
    d.replaceKey("/Type", Object::newName("/XObject"));
    d.replaceKey("/Subtype", Object::newName("/Form"));
    Object bbox = Object::newArray();
    for (int v : {box.left(), box.top(), box.left() + box.width(), box.top() + box.height()})
        bbox.appendItem(Object::newInteger(v));
    d.replaceKey("/BBox", bbox);
    // The page's points onto the unit square the placeholder was drawn on:
    // x' = (x - left) / w, y' = (top + h - y) / h.
    Object matrix = Object::newArray();
    for (double v : {1 / w, 0.0, 0.0, -1 / h, -box.left() / w, (box.top() + h) / h})
        matrix.appendItem(v == 0 ? Object::newInteger(0) : Real(v));
    d.replaceKey("/Matrix", matrix);
    d.replaceKey("/Resources", Object::newDictionary());
    d.replaceKey("/Filter", Object::newName("/FlateDecode"));
    SetStream(image, d, Deflated(content));
}

// A form of the canvas's text for readers only becomes invisible text.
void HideReadersText(Object form)
{
    const std::shared_ptr<Buffer> data = form.getStreamData(qpdf_dl_generalized);
    const QByteArray content(reinterpret_cast<const char*>(data->getBuffer()),
                             qsizetype(data->getSize()));
    if (!content.contains(kHiddenTextColour)) return;
    form.replaceStreamData(Deflated(QByteArrayLiteral("3 Tr\n") + content),
                           Object::newName("/FlateDecode"), Object::newNull());
}

Object Text(const QString& s) { return Object::newUnicodeString(s.toStdString()); }

void PutOutline(QPDF& pdf, const QStringList& titles)
{
    const std::vector<Object>& pages = pdf.getAllPages();
    Object outlines = pdf.makeIndirectObject(Object::newDictionary());
    outlines.replaceKey("/Type", Object::newName("/Outlines"));
    Object previous;
    int count = 0;
    for (std::size_t i = 0; i < pages.size() && i < std::size_t(titles.size()); ++i) {
        Object item = pdf.makeIndirectObject(Object::newDictionary());
        item.replaceKey("/Title", Text(titles[qsizetype(i)]));
        item.replaceKey("/Parent", outlines);
        Object dest = Object::newArray();
        dest.appendItem(pages[i]);
        dest.appendItem(Object::newName("/Fit"));
        item.replaceKey("/Dest", dest);
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", item);
            item.replaceKey("/Prev", previous);
        } else {
            outlines.replaceKey("/First", item);
        }
        previous = item;
        ++count;
    }
    if (count == 0) return;
    outlines.replaceKey("/Last", previous);
    outlines.replaceKey("/Count", Object::newInteger(count));
    Object root = pdf.getRoot();
    root.replaceKey("/Outlines", outlines);
    root.replaceKey("/PageMode", Object::newName("/UseOutlines"));
}

std::string NativePath(const QString& path)
{
#ifdef _WIN32
    return path.toStdString();  // qpdf opens UTF-8 names as wide ones
#else
    return QFile::encodeName(path).toStdString();
#endif
}

}  // namespace

bool PdfOutput::write(const char* data, qint64 length)
{
    if (device_->write(data, length) == length) return true;
    // Later writes reset the device's error: the first one names the cause.
    if (writeError_.isEmpty()) writeError_ = device_->errorString();
    return false;
}

void PdfOutput::replaceImages(QSize placeholder, const PdfPicture* picture)
{
    placeholders_.insert(placeholder, picture);
}

QSize PdfOutput::placeOutlines(const QByteArray& content, const QRect& box)
{
    auto known = outlineFormOf_.constFind(content);
    if (known == outlineFormOf_.constEnd()) {
        if (outlineForms_.size() >= kMaxOutlineForms || box.isEmpty()) return {};
        known = outlineFormOf_.insert(content, int(outlineForms_.size()));
        outlineForms_.push_back({content, box});
    }
    return {kOutlinePlaceholderWidth, *known + 1};
}

bool PdfOutput::finish(const QString& drawn, const PdfFinish& finish, QIODevice* out,
                       QString* error) const
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);  // cairo repeats a resource's key at times; one is kept
        pdf.processFile(NativePath(drawn).c_str());

        for (Object& o : pdf.getAllObjects()) {
            if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Form"))
                HideReadersText(o);
        }
        if (!placeholders_.isEmpty() || !outlineForms_.isEmpty()) {
            for (Object& o : pdf.getAllObjects()) {
                if (!o.isStream()) continue;
                Object d = o.getDict();
                if (!d.getKey("/Subtype").isNameAndEquals("/Image")) continue;
                Object w = d.getKey("/Width"), h = d.getKey("/Height");
                if (!w.isInteger() || !h.isInteger()) continue;
                const int form = h.getIntValueAsInt() - 1;
                if (w.getIntValueAsInt() == kOutlinePlaceholderWidth && form >= 0 &&
                    form < outlineForms_.size()) {
                    PutOutlineForm(o, outlineForms_[form].content, outlineForms_[form].box);
                    continue;
                }
                const auto found =
                    placeholders_.constFind(QSize(w.getIntValueAsInt(), h.getIntValueAsInt()));
                if (found == placeholders_.constEnd()) continue;
                if ((*found)->form.isEmpty())
                    PutImage(pdf, o, **found);
                else
                    PutForm(pdf, o, **found);
            }
        }

        Object root = pdf.getRoot();
        if (!finish.language.isEmpty()) {
            // A language tag is letters, digits and hyphens.
            QString tag = finish.language;
            tag.removeIf([](QChar c) { return !(c.isLetterOrNumber() || c == u'-') || c > u'z'; });
            root.replaceKey("/Lang", Object::newString(tag.toStdString()));
        }
        Object prefs = Object::newDictionary();
        if (finish.displayTitle) prefs.replaceKey("/DisplayDocTitle", Object::newBool(true));
        if (!finish.language.isEmpty() &&
            QLocale(finish.language).textDirection() == Qt::RightToLeft)
            prefs.replaceKey("/Direction", Object::newName("/R2L"));
        if (!prefs.getKeys().empty()) root.replaceKey("/ViewerPreferences", prefs);
        if (!finish.outline.isEmpty()) PutOutline(pdf, finish.outline);

        DevicePipeline pipe(out);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&pipe);
        // Every stream is written as cairo or the pack made it: nothing is
        // inflated, deflated or deflated twice.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(false);
        writer.setNewlineBeforeEndstream(true);  // as PDF/A asks, and as cairo writes
        writer.write();
        return true;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
        return false;
    }
}

}  // namespace tolvo::report
