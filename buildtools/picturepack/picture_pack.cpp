// Build step: decodes the window pictures once, at build time, into the pixel
// format the screen paints (see picture_pack_format.h), so that start-up only has to
// point a pixmap at them.
//
// Usage: tolvo_picture_pack OUT.bin NAME=PNG[@WxH] ...
// where NAME is the resource name the program asks for and PNG the file to
// read; with WxH the picture is stored only at that size, smoothly scaled as a
// label with scaled contents draws it.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <cstdio>
#include <vector>

#include "picture_pack_format.h"

namespace {

struct Entry {
    QByteArray name;
    QImage image;
};

int Fail(const QString& why)
{
    std::fprintf(stderr, "tolvo_picture_pack: %s\n", qPrintable(why));
    return 2;
}

bool Write(const QString& path, const std::vector<Entry>& entries)
{
    using namespace tolvo::app::pack;
    QByteArray index;
    QByteArray pixels;
    auto put32 = [&index](quint32 v) { index.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const Entry& e : entries) {
        // Every picture starts on a cache line, whatever the names before it.
        pixels.append(QByteArray((kAlign - pixels.size() % kAlign) % kAlign, '\0'));
        put32(quint32(e.name.size()));
        index.append(e.name);
        index.append(QByteArray((4 - e.name.size() % 4) % 4, '\0'));
        put32(quint32(e.image.width()));
        put32(quint32(e.image.height()));
        put32(quint32(e.image.format()));
        put32(quint32(e.image.bytesPerLine()));
        put32(quint32(pixels.size()));
        pixels.append(reinterpret_cast<const char*>(e.image.constBits()), e.image.sizeInBytes());
    }
    QByteArray header;
    const quint32 head[3] = {kMagic, quint32(entries.size()), 0};
    header.append(reinterpret_cast<const char*>(head), sizeof head);
    header.append(index);
    quint32 pixelStart = quint32(header.size() + sizeof(quint32));
    pixelStart += (kAlign - pixelStart % kAlign) % kAlign;
    header.append(reinterpret_cast<const char*>(&pixelStart), sizeof pixelStart);
    header.append(QByteArray(pixelStart - header.size(), '\0'));

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail("cannot write " + path);
        return false;
    }
    return out.write(header) == header.size() && out.write(pixels) == pixels.size();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Fail("usage: tolvo_picture_pack OUT.bin NAME=PNG[@WxH] ...");

    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const qsizetype eq = arg.indexOf(u'=');
        if (eq <= 0) return Fail("bad argument " + arg);
        const QString name = arg.left(eq);
        QString file = arg.mid(eq + 1);
        QSize scaled;
        if (const qsizetype at = file.lastIndexOf(u'@'); at > 0) {
            const QStringList wh = file.mid(at + 1).split(u'x');
            bool w = false, h = false;
            const QSize size(wh.value(0).toInt(&w), wh.value(1).toInt(&h));
            if (wh.size() == 2 && w && h && !size.isEmpty()) {  // else an @ of the path itself
                scaled = size;
                file.truncate(at);
            }
        }
        QImageReader reader(file);
        QImage image = reader.read();
        if (image.isNull()) return Fail("cannot read " + file + ": " + reader.errorString());
        image = tolvo::app::pack::ScreenFormat(std::move(image));
        if (scaled.isEmpty())
            entries.push_back({name.toUtf8(), image});
        else
            entries.push_back({tolvo::app::pack::ScaledName(name, scaled).toUtf8(),
                               tolvo::app::pack::ScaledAsLabel(image, scaled)});
    }
    return Write(QString::fromLocal8Bit(argv[1]), entries) ? 0 : Fail("cannot write the pack");
}
