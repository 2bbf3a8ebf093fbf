/*
 * Serializes vector art into a versioned QDataStream format and reads it back. The data holds a
 * header of magic, version, size and op count, then each op's kind, transform, optional clip and
 * kind-specific payload, then an end marker. Images are stored as PNG bytes. ReadArt returns an
 * empty VectorArt on a wrong header, an unknown kind, an unreadable image, a failed stream, too
 * few ops or trailing bytes.
 */
#include "pdf_art.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>

namespace tolvo::report {

namespace {

constexpr quint32 kArtMagic = 0x54415254;  // "TART"
constexpr quint32 kArtVersion = 1;
constexpr quint32 kArtEnd = 0x454E442E;  // "END."

QByteArray Png(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

QByteArray WriteArt(const VectorArt& art)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // A fixed stream version keeps the encoding of the Qt types the same for the writer and the
    // reader.
    out.setVersion(QDataStream::Qt_6_0);
    out << kArtMagic << kArtVersion << art.size << quint32(art.ops.size());
    for (const ArtOp& op : art.ops) {
        // The kind and the clip flag take one byte each, and the clip path follows only when the
        // flag is set.
        out << quint8(op.kind) << op.transform << quint8(op.clipped);
        if (op.clipped) out << op.clip;
        switch (op.kind) {
        case ArtOp::Kind::Fill:
            out << op.path << op.brush;
            break;
        case ArtOp::Kind::Stroke:
            out << op.path << op.pen;
            break;
        case ArtOp::Kind::Image:
            out << op.target << Png(op.image);
            break;
        }
    }
    out << kArtEnd;
    return data;
}

VectorArt ReadArt(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, count = 0;
    VectorArt art;
    in >> magic >> version;
    if (magic != kArtMagic || version != kArtVersion) return {};
    in >> art.size >> count;
    // The loop stops as soon as the stream fails. The count check after it then rejects the short
    // result.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        ArtOp op;
        quint8 kind = 0, clipped = 0;
        in >> kind >> op.transform >> clipped;
        op.clipped = clipped != 0;
        if (op.clipped) in >> op.clip;
        op.kind = ArtOp::Kind(kind);
        switch (op.kind) {
        case ArtOp::Kind::Fill:
            in >> op.path >> op.brush;
            break;
        case ArtOp::Kind::Stroke:
            in >> op.path >> op.pen;
            break;
        case ArtOp::Kind::Image: {
            QByteArray png;
            in >> op.target >> png;
            op.image = QImage::fromData(png, "PNG");
            // An image payload that does not decode as PNG rejects the whole art.
            if (op.image.isNull()) return {};
            break;
        }
        default:
            // A kind byte outside the three known kinds.
            return {};
        }
        art.ops.push_back(std::move(op));
    }
    quint32 end = 0;
    in >> end;
    // atEnd() rejects bytes left after the end marker, so only data exactly as written is
    // accepted.
    if (in.status() != QDataStream::Ok || quint32(art.ops.size()) != count || end != kArtEnd ||
        !in.atEnd())
        return {};
    return art;
}

}  // namespace tolvo::report
