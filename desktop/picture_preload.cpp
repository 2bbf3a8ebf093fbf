/*
 * Serves each window picture from the first of three sources that has it: a pack of ready pixels
 * linked into the program, a background decode started at launch, or a load on the spot. PackIndex
 * parses the pack once into a table of name to pixel view. PreloadPictures runs once; it skips
 * what the pack holds and hands the rest to a worker thread. Picture tries the pack at the drawn
 * size, then the plain name, then Loaded. Loaded collects the worker's result under the mutex and
 * takes each image out of it. Anything not at the drawn size is rescaled.
 */
#include "picture_preload.h"

#include <QHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <future>
#include <mutex>

#include "picture_pack_format.h"

#ifdef TOLVO_HAVE_PICTURE_PACK
// The two labels bracket the linked-in bytes, so their difference is the pack's size.
extern "C" const unsigned char tolvo_window_pictures[];
extern "C" const unsigned char tolvo_window_pictures_end[];
#endif

namespace tolvo::app {

namespace {

// ------------------------------------------------------- the linked-in pack

struct Packed {
    const uchar* bits;
    int width;
    int height;
    QImage::Format format;
    qsizetype bytesPerLine;
};

// The pack's index; empty when the program was built without one or it does
// not read as expected (then every picture is decoded from its PNG).
const QHash<QString, Packed>& PackIndex()
{
    // A function-local static, so the pack is parsed once, on first use, with thread-safe
    // initialisation.
    static const QHash<QString, Packed> index = [] {
        QHash<QString, Packed> out;
#ifdef TOLVO_HAVE_PICTURE_PACK
        const uchar* const begin = tolvo_window_pictures;
        const auto size =
            static_cast<std::size_t>(tolvo_window_pictures_end - tolvo_window_pictures);
        std::size_t at = 0;
        // Copies through memcpy because a position in the pack need not be aligned for a quint32
        // load. Fails instead of reading past the end. Words are taken in the host's byte order.
        auto read32 = [&](quint32& v) {
            if (size - at < sizeof v) return false;
            std::memcpy(&v, begin + at, sizeof v);
            at += sizeof v;
            return true;
        };
        quint32 magic = 0, count = 0, reserved = 0;
        // Any short or wrong header returns the table while it is still empty.
        if (!read32(magic) || magic != pack::kMagic || !read32(count) || !read32(reserved))
            return out;
        struct Raw {
            QString name;
            quint32 w, h, format, bpl, offset;
        };
        QList<Raw> raws;
        for (quint32 i = 0; i < count; ++i) {
            quint32 length = 0;
            // Each entry is a length-prefixed UTF-8 name followed by five words: width, height,
            // format, bytes per line and pixel offset.
            if (!read32(length) || size - at < length) return out;
            Raw r{QString::fromUtf8(reinterpret_cast<const char*>(begin + at), length),
                  0,
                  0,
                  0,
                  0,
                  0};
            // Names are padded to a multiple of four bytes: a 5-byte name advances 8, and an
            // 8-byte name advances 8.
            at += (length + 3) / 4 * 4;
            if (!read32(r.w) || !read32(r.h) || !read32(r.format) || !read32(r.bpl) ||
                !read32(r.offset))
                return out;
            raws << r;
        }
        // Entry offsets count from this start of the pixel area, not from the pack's start.
        quint32 pixels = 0;
        if (!read32(pixels)) return out;
        for (const Raw& r : raws) {
            const std::size_t start = std::size_t(pixels) + r.offset;
            // One entry outside the pack empties the whole index, so a half-valid pack is never
            // used.
            if (start > size || std::size_t(r.bpl) * r.h > size - start)
                return QHash<QString, Packed>();
            out.insert(r.name, {begin + start, int(r.w), int(r.h), QImage::Format(r.format),
                                qsizetype(r.bpl)});
        }
#endif
        return out;
    }();
    return index;
}

// The packed picture as a pixmap over the linked-in pixels (read-only, never copied).
QPixmap FromPack(const Packed& p)
{
    // The QImage wraps the linked-in buffer read-only and does not own it; the buffer is part of
    // the program's data, so it outlives every picture.
    return QPixmap::fromImage(QImage(p.bits, p.width, p.height, p.bytesPerLine, p.format));
}

// ------------------------------------------- pictures decoded at start-up

struct Preload {
    // Serialises PreloadPictures and Loaded; the worker thread touches only its own copy of the
    // names.
    std::mutex lock;
    QStringList names;
    std::future<QHash<QString, QImage>> decoding;
    QHash<QString, QImage> decoded;  // each one until it is taken
    bool started = false;
};

Preload& State()
{
    static Preload p;
    return p;
}

// Runs on the worker thread, so it builds a QImage, not a QPixmap. A null image is passed through,
// and Loaded then falls back to a direct load.
QImage Decode(const QString& resource)
{
    QImageReader reader(resource);
    QImage image = reader.read();
    if (image.isNull()) return image;
    return pack::ScreenFormat(std::move(image));
}

QPixmap Loaded(const QString& resource)
{
    QImage image;
    {
        Preload& p = State();
        std::lock_guard<std::mutex> guard(p.lock);
        // The first call blocks until every preloaded picture is decoded. get() leaves the future
        // invalid, so later calls skip straight to the table.
        if (p.decoding.valid()) p.decoded = p.decoding.get();
        // Taken, not copied: the pixmap keeps the only copy of the pixels.
        image = p.decoded.take(resource);
    }
    if (!image.isNull()) return QPixmap::fromImage(std::move(image));
    // Reached for a resource never preloaded, one already taken once, or one whose decode failed;
    // each of these is loaded again synchronously.
    return QPixmap(resource);
}

}  // namespace

void PreloadPictures(const QStringList& resources)
{
    Preload& p = State();
    std::lock_guard<std::mutex> guard(p.lock);
    // Set even when nothing turns out to need decoding, so a second call never starts a worker.
    if (p.started) return;
    p.started = true;
    // The packed ones are ready as they are (a picture may be packed only at the
    // size it is drawn at).
    const QHash<QString, Packed>& packed = PackIndex();
    for (const QString& r : resources) {
        const bool ready =
            std::any_of(packed.keyBegin(), packed.keyEnd(), [&r](const QString& name) {
                // A resource counts as packed under its own name, or under that name followed by
                // '@', which is a scaled entry. The startsWith test makes at(r.size()) safe, since
                // name != r there.
                return name == r || (name.startsWith(r) && name.at(r.size()) == u'@');
            });
        if (!ready) p.names << r;
    }
    if (p.names.isEmpty()) return;
    // The names are captured by value, so the worker never reads shared state. Keeping the future
    // in the state stops its destructor from blocking here.
    p.decoding = std::async(std::launch::async, [names = p.names] {
        QHash<QString, QImage> out;
        for (const QString& r : names) out.insert(r, Decode(r));
        return out;
    });
}

QPixmap Picture(const QString& resource, const QSize& drawnAt)
{
    const QHash<QString, Packed>& packed = PackIndex();
    if (!drawnAt.isEmpty()) {
        // An entry packed at exactly the drawn size is returned as it is, with no scaling.
        if (auto it = packed.constFind(pack::ScaledName(resource, drawnAt));
            it != packed.constEnd())
            return FromPack(*it);
    }
    QPixmap picture;
    if (auto it = packed.constFind(resource); it != packed.constEnd())
        picture = FromPack(*it);
    else
        picture = Loaded(resource);
    if (!drawnAt.isEmpty() && !picture.isNull() && picture.size() != drawnAt)
        picture = QPixmap::fromImage(pack::ScaledAsLabel(picture.toImage(), drawnAt));
    return picture;
}

}  // namespace tolvo::app
