/*
 * Decodes a list of picture resources once on a background thread and hands them out as pixmaps,
 * loading any other resource straight from its path. PreloadPictures stores the names and starts
 * one async task whose shared future yields a map from name to decoded image. Picture copies that
 * future under the lock and waits on it only after releasing the lock. Both functions share the
 * function-local static Preload, and only the first PreloadPictures call starts a task.
 */
#include "picture_preload.h"

#include <QHash>
#include <QImage>
#include <QImageReader>

#include <future>
#include <mutex>

namespace tolvo::app {

namespace {

struct Preload {
    std::mutex lock;
    QStringList names;
    std::shared_future<QHash<QString, QImage>> images;
    bool started = false;
};

Preload& State()
{
    static Preload p;
    return p;
}

QImage Decode(const QString& resource)
{
    QImageReader reader(resource);
    QImage image = reader.read();
    if (image.isNull()) return image;
    // The format the screen paints fastest, so that the pixmap needs no conversion.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}  // namespace

void PreloadPictures(const QStringList& resources)
{
    Preload& p = State();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.started) return;
    p.started = true;
    p.names = resources;
    p.images = std::async(std::launch::async, [resources] {
                   QHash<QString, QImage> out;
                   for (const QString& r : resources) out.insert(r, Decode(r));
                   return out;
               }).share();
}

QPixmap Picture(const QString& resource)
{
    Preload& p = State();
    std::shared_future<QHash<QString, QImage>> images;
    {
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.started && p.names.contains(resource)) images = p.images;
    }
    if (images.valid()) {
        const QImage image = images.get().value(resource);
        // A preloaded picture that failed to decode is null here, so it falls through and is
        // loaded again from its path.
        if (!image.isNull()) return QPixmap::fromImage(image);
    }
    return QPixmap(resource);
}

}  // namespace tolvo::app
