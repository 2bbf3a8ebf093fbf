#include "pdf_output.h"

#include "pdf_pictures.h"

#include <QIODevice>
#include <QRegularExpression>

#include <cctype>

namespace tolvo::report {

namespace {

constexpr qsizetype kRecent = 4096;  // more than a catalog, a trailer or an image header takes
constexpr QByteArrayView kImage = "/Subtype /Image";
constexpr QByteArrayView kCatalog = "/Type /Catalog";

QByteArray Number(qint64 n) { return QByteArray::number(n); }

QByteArray XrefEntry(int object, qint64 offset)
{
    return Number(object) + " 1\n" + Number(offset).rightJustified(10, '0') + " 00000 n \n";
}

// `head` with each "@k 0 R" pointing at the object numbered numbers[k]; empty
// when it names an object the picture lacks.
QByteArray Renumbered(const QByteArray& head, const QList<int>& numbers)
{
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = head.indexOf('@'); at >= 0; at = head.indexOf('@', from)) {
        qsizetype end = at + 1;
        while (end < head.size() && std::isdigit(static_cast<unsigned char>(head[end]))) ++end;
        bool ok = false;
        const int k = head.mid(at + 1, end - at - 1).toInt(&ok);
        if (!ok || k < 0 || k >= numbers.size()) return {};
        out += head.mid(from, at - from) + Number(numbers[k]);
        from = end;
    }
    return out + head.mid(from);
}

}  // namespace

bool PdfOutput::write(const char* data, qint64 length)
{
    if (device_->write(data, length) != length) return false;
    written_ += length;
    recent_.append(data, length);
    if (!placeholders_.isEmpty()) findImages();
    if (!inCatalog_) {
        // The last object that calls itself a catalog; the trailer says which is.
        // Only the new bytes (and a name cut by the last write) are searched:
        // a writer's many small writes would otherwise scan the whole buffer.
        const qsizetype from =
            std::max(catalogFrom_, recent_.size() - qsizetype(length) - kCatalog.size() + 1);
        qsizetype type = QByteArrayView(recent_).sliced(from).lastIndexOf(kCatalog);
        if (type >= 0) type += from;
        if (type >= 0) {
            const qsizetype start = recent_.lastIndexOf(" 0 obj", type);
            qsizetype line = start < 0 ? -1 : recent_.lastIndexOf('\n', start);
            catalog_ = recent_.mid(line + 1);
            inCatalog_ = true;
            catalogFrom_ = type + kCatalog.size();
        }
    } else {
        catalog_.append(data, length);
    }
    if (inCatalog_) {
        const qsizetype end = catalog_.indexOf("endobj");
        if (end >= 0) {
            catalog_.truncate(end);
            inCatalog_ = false;
        }
    }
    if (recent_.size() > kRecent) {
        const qsizetype drop = recent_.size() - kRecent;
        recent_.remove(0, drop);
        imagesFrom_ = std::max<qsizetype>(0, imagesFrom_ - drop);
        catalogFrom_ = std::max<qsizetype>(0, catalogFrom_ - drop);
    }
    return true;
}

void PdfOutput::replaceImages(QSize placeholder, const PdfPicture* picture)
{
    placeholders_.insert(placeholder, picture);
}

// Image dictionaries written since the last call whose size is a placeholder's.
void PdfOutput::findImages()
{
    static const QRegularExpression size(QStringLiteral("/Width (\\d+)\\s*/Height (\\d+)"));
    for (;;) {
        const qsizetype at = recent_.indexOf(kImage, imagesFrom_);
        if (at < 0) {
            imagesFrom_ = std::max<qsizetype>(imagesFrom_, recent_.size() - kImage.size());
            return;
        }
        const qsizetype end = recent_.indexOf(">>", at);
        if (end < 0) {
            imagesFrom_ = at;  // the rest of the dictionary is still to come
            return;
        }
        imagesFrom_ = end;
        const qsizetype obj = recent_.lastIndexOf(" 0 obj", at);
        const qsizetype line = obj < 0 ? -1 : recent_.lastIndexOf('\n', obj);
        const QRegularExpressionMatch m =
            size.match(QString::fromLatin1(recent_.mid(at, end - at)));
        if (obj < 0 || !m.hasMatch()) continue;
        const auto found =
            placeholders_.constFind(QSize(m.captured(1).toInt(), m.captured(2).toInt()));
        if (found != placeholders_.constEnd())
            replaced_.insert(recent_.mid(line + 1, obj - line - 1).toInt(), *found);
    }
}

bool PdfOutput::put(const QByteArray& bytes)
{
    if (device_->write(bytes) != bytes.size()) return false;
    written_ += bytes.size();
    return true;
}

bool PdfOutput::appendUpdate(const QString& language)
{
    if (language.isEmpty() && replaced_.isEmpty()) return true;
    static const QRegularExpression object(QStringLiteral("^(\\d+) 0 obj\\s*<<(.*)>>\\s*$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tail(
        QStringLiteral("trailer\\s*<<(.*)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression sizeEntry(QStringLiteral("/Size (\\d+)"));
    const QRegularExpressionMatch end = tail.match(QString::fromLatin1(recent_));
    if (!end.hasMatch()) return false;
    QString trailer = end.captured(1);
    const QRegularExpressionMatch size = sizeEntry.match(trailer);
    if (!size.hasMatch()) return false;
    int next = size.captured(1).toInt();
    QMap<int, qint64> offsets;

    for (auto it = replaced_.constBegin(); it != replaced_.constEnd(); ++it) {
        const PdfPicture& p = **it;
        if (!p.form.isEmpty()) {
            // The form takes the placeholder's number, its other objects new ones.
            QList<int> numbers{it.key()};
            while (numbers.size() < p.form.size()) numbers.push_back(next++);
            for (qsizetype k = 0; k < p.form.size(); ++k) {
                const QByteArray head = Renumbered(p.form[k].head, numbers);
                offsets.insert(numbers[k], written_);
                if (head.isEmpty() || !put(Number(numbers[k]) + " 0 obj\n" + head) ||
                    !put(p.form[k].stream) || !put("endobj\n"))
                    return false;
            }
            continue;
        }
        const QByteArray dims = "/Width " + Number(p.width) + " /Height " + Number(p.height);
        QByteArray smask;
        if (!p.alpha.isEmpty()) {
            const int mask = next++;
            offsets.insert(mask, written_);
            smask = " /SMask " + Number(mask) + " 0 R";
            if (!put(Number(mask) + " 0 obj\n<< /Type /XObject /Subtype /Image " + dims +
                     " /ColorSpace /DeviceGray /BitsPerComponent 8 /Interpolate true /Filter "
                     "/FlateDecode /Length " +
                     Number(p.alpha.size()) + " >>\nstream\n") ||
                !put(p.alpha) || !put("\nendstream\nendobj\n"))
                return false;
        }
        offsets.insert(it.key(), written_);
        if (!put(Number(it.key()) + " 0 obj\n<< /Type /XObject /Subtype /Image " + dims +
                 " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate true" + smask +
                 " /Filter /FlateDecode /Length " + Number(p.rgb.size()) + " >>\nstream\n") ||
            !put(p.rgb) || !put("\nendstream\nendobj\n"))
            return false;
    }

    if (!language.isEmpty()) {
        const QRegularExpressionMatch cat = object.match(QString::fromLatin1(catalog_));
        if (!cat.hasMatch()) return false;
        const QRegularExpressionMatch root =
            QRegularExpression(QStringLiteral("/Root (\\d+) 0 R")).match(trailer);
        if (!root.hasMatch() || root.captured(1) != cat.captured(1)) return false;
        // A language tag is letters, digits and hyphens: nothing to escape.
        QString tag = language;
        tag.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")));
        offsets.insert(cat.captured(1).toInt(), written_);
        if (!put(cat.captured(1).toLatin1() + " 0 obj\n<<" + cat.captured(2).toLatin1() +
                 " /Lang (" + tag.toLatin1() + ") >>\nendobj\n"))
            return false;
    }

    const qint64 xref = written_;
    QByteArray update = "xref\n0 1\n0000000000 65535 f \n";
    for (auto it = offsets.constBegin(); it != offsets.constEnd(); ++it)
        update += XrefEntry(it.key(), it.value());
    trailer.replace(size.capturedStart(1), size.capturedLength(1), QString::number(next));
    update += "trailer\n<<" + trailer.toLatin1() + " /Prev " + end.captured(2).toLatin1() +
              " >>\nstartxref\n" + Number(xref) + "\n%%EOF\n";
    return put(update);
}

}  // namespace tolvo::report
