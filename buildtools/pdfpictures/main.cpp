// Packs the pictures the document templates draw, with their PDF image
// data deflated, for the report engine (run by the build).
//   tolvo-pdfpictures OUT ASSETS_DIR TEMPLATE.json...
// An opaque picture NAME.png with a NAME.art beside it (buildtools/assetgen) is
// packed as that vector art instead of its pixels.
#include "art_form.h"
#include "document_picture.h"
#include "pdf_art.h"
#include "pdf_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <set>
#include <utility>

using namespace tolvo::report;

// Reads each template JSON named on the command line and gathers every picture it draws: the page
// background as opaque, and each picture object with its transparent flag. These go into a sorted
// set, so a picture drawn twice the same way is packed once, while the same file drawn both opaque
// and transparent is packed twice. Each asset picture then becomes either a form built by ArtForm
// from its art file, or its compressed image. The list is written through QSaveFile. An unreadable
// template, image or art file, or a failed write, ends the run with status 1 and a message on
// stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: tolvo-pdfpictures OUT ASSETS_DIR TEMPLATE.json...\n");
        return 64;
    }
    // Every picture each template draws, as it draws it.
    std::set<std::pair<QString, bool>> drawn;
    for (const QString& path : args.mid(2)) {
        QFile f(path);
        // A file that cannot be opened, is not JSON, or has no object at its top gives an empty
        // object, so it fails like a template with no keys.
        const QJsonObject root = f.open(QIODevice::ReadOnly)
                                     ? QJsonDocument::fromJson(f.readAll()).object()
                                     : QJsonObject();
        if (root.isEmpty()) {
            std::fprintf(stderr, "tolvo-pdfpictures: cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QString background = root.value(QLatin1String("page"))
                                       .toObject()
                                       .value(QLatin1String("background"))
                                       .toString();
        // A background is always keyed as opaque, so it may be packed as vector art.
        if (!background.isEmpty()) drawn.emplace(background, false);
        for (const QJsonValue& v : root.value(QLatin1String("objects")).toArray()) {
            const QJsonObject o = v.toObject();
            if (o.value(QLatin1String("type")).toString() == QLatin1String("picture"))
                drawn.emplace(o.value(QLatin1String("image")).toString(),
                              o.value(QLatin1String("transparent")).toBool());
        }
    }
    const QString assetPrefix = QStringLiteral(":/assets/");
    QList<PdfPicture> pictures;
    for (const auto& [ref, transparent] : drawn) {
        // References outside the asset resources are skipped without a message;
        // ':/assets/logo.png' is read as ASSETS_DIR/logo.png.
        if (!ref.startsWith(assetPrefix)) continue;
        const QString file = args[1] + u'/' + ref.mid(assetPrefix.size());
        // Read even when art replaces it, since the form picture takes the image's pixel size.
        const QImage image(file);
        if (image.isNull()) {
            std::fprintf(stderr, "tolvo-pdfpictures: cannot read %s\n", qPrintable(file));
            return 1;
        }
        const QFileInfo info(file);
        // completeBaseName keeps all but the last suffix, so 'a.b.png' looks for 'a.b.art'.
        QFile artFile(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".art"));
        if (!transparent && artFile.open(QIODevice::ReadOnly)) {
            const VectorArt art = ReadArt(artFile.readAll());
            // An art file that yields no operations reports this text; ArtForm sets its own on its
            // failures.
            QString error = QStringLiteral("no art");
            const QList<PdfObject> form =
                art.ops.isEmpty() ? QList<PdfObject>() : ArtForm(art, &error);
            if (form.isEmpty()) {
                std::fprintf(stderr, "tolvo-pdfpictures: %s: %s\n", qPrintable(artFile.fileName()),
                             qPrintable(error));
                return 1;
            }
            pictures.push_back(FormPicture(PictureKey(ref, transparent), image.size(), form));
            continue;
        }
        pictures.push_back(
            CompressPicture(PictureKey(ref, transparent), DocumentPicture(image, transparent)));
    }
    QDir().mkpath(QFileInfo(args[0]).path());
    QSaveFile out(args[0]);
    // Short-circuits: commit() runs only after a good open and write, and the pack replaces OUT
    // only then.
    if (!out.open(QIODevice::WriteOnly) || out.write(PackPictures(pictures)) < 0 || !out.commit()) {
        std::fprintf(stderr, "tolvo-pdfpictures: cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}
