/*
 * Flattens pictures into deflated RGB and alpha planes or a list of form objects, and packs them
 * with QDataStream into a blob tagged with a magic number and version. UnpackPictures reads fields
 * in exactly the order PackPictures writes them and returns an empty list on any mismatch.
 * PackedPicture loads the program's resource pack once and finds entries by key.
 */
#include "pdf_pictures.h"

#include <QDataStream>
#include <QFile>

namespace tolvo::report {

namespace {

constexpr quint32 kPackMagic = 0x54504943;  // "TPIC"
constexpr quint32 kPackVersion = 2;

// qCompress puts the length in front of the zlib stream.
QByteArray Deflate(const QByteArray& raw) { return qCompress(raw, 9).mid(4); }

}  // namespace

// Found by lookup in the objects' namespace when a list of them is streamed.
QDataStream& operator<<(QDataStream& out, const PdfObject& o) { return out << o.head << o.stream; }
QDataStream& operator>>(QDataStream& in, PdfObject& o) { return in >> o.head >> o.stream; }

QString PictureKey(const QString& ref, bool transparent)
{
    // Keeps transparent and opaque drawings of one reference apart, e.g. "t|:/assets/logo.png"
    // versus "o|:/assets/logo.png".
    return (transparent ? QLatin1String("t|") : QLatin1String("o|")) + ref;
}

PdfPicture CompressPicture(const QString& key, const QImage& picture)
{
    const bool alpha = picture.hasAlphaChannel();
    const QImage argb =
        picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = argb.width(), h = argb.height();
    // Three bytes per pixel, rows with no padding: a 10×4 picture gives 120 bytes, and 40 alpha
    // bytes if it has alpha.
    QByteArray rgb(qsizetype(w) * h * 3, Qt::Uninitialized);
    QByteArray a(alpha ? qsizetype(w) * h : 0, Qt::Uninitialized);
    char* c = rgb.data();
    for (int y = 0; y < h; ++y) {
        // Casting the row to QRgb is valid only because of the 32-bit conversion above.
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *c++ = char(qRed(row[x]));
            *c++ = char(qGreen(row[x]));
            *c++ = char(qBlue(row[x]));
            if (alpha) a[qsizetype(y) * w + x] = char(qAlpha(row[x]));
        }
    }
    // The empty form marks a picture drawn from its pixels.
    return {key, w, h, Deflate(rgb), alpha ? Deflate(a) : QByteArray(), {}};
}

PdfPicture FormPicture(const QString& key, QSize size, const QList<PdfObject>& form)
{
    return {key, size.width(), size.height(), {}, {}, form};
}

QByteArray PackPictures(const QList<PdfPicture>& pictures)
{
    QByteArray pack;
    QDataStream out(&pack, QIODevice::WriteOnly);
    out << kPackMagic << kPackVersion << quint32(pictures.size());
    for (const PdfPicture& p : pictures)
        out << p.key << qint32(p.width) << qint32(p.height) << p.rgb << p.alpha << p.form;
    return pack;
}

QList<PdfPicture> UnpackPictures(const QByteArray& pack)
{
    QDataStream in(pack);
    quint32 magic = 0, version = 0, count = 0;
    in >> magic >> version >> count;
    // A foreign or older pack reads as having no pictures.
    if (magic != kPackMagic || version != kPackVersion) return {};
    QList<PdfPicture> pictures;
    // Stops at the first stream error; the check below then rejects the whole pack, not just the
    // rest.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        PdfPicture p;
        qint32 w = 0, h = 0;
        in >> p.key >> w >> h >> p.rgb >> p.alpha >> p.form;
        p.width = w;
        p.height = h;
        pictures.push_back(std::move(p));
    }
    if (in.status() != QDataStream::Ok || quint32(pictures.size()) != count) return {};
    return pictures;
}

const PdfPicture* PackedPicture(const QString& key, int* index)
{
    // Loaded on the first call and never changed, so returned pointers stay valid; without the
    // resource, every lookup returns null.
    static const QList<PdfPicture> pack = [] {
        QFile f(QStringLiteral(":/pdf/pictures.bin"));
        return f.open(QIODevice::ReadOnly) ? UnpackPictures(f.readAll()) : QList<PdfPicture>();
    }();
    // Linear scan; the first entry with the key wins, and `index` is left untouched when none
    // matches.
    for (qsizetype i = 0; i < pack.size(); ++i)
        if (pack[i].key == key) {
            *index = int(i);
            return &pack[i];
        }
    return nullptr;
}

}  // namespace tolvo::report
