// tolvo-assetgen: paints every picture of Tolvo and writes them as PNG files.
//
// The pictures are committed under assets/ and the build only packs them into
// the resources; it does not run this program. After changing a painter,
// regenerate them from the repository root with a build of the tools, then
// look at every file:
//
//   cmake --build <build> --target tolvo-assetgen
//   QT_QPA_PLATFORM=offscreen <build>/buildtools/assetgen/tolvo-assetgen assets
//
// The two document backgrounds are also written as vector art (NAME.art,
// report-engine/pdf_art.h): what their painter drew, which PDF files draw
// in place of the pixels, sharp at any resolution.
//
// The letters need the Noto Arabic fonts (Sans, Naskh, Kufi) and Noto Serif
// Display. Painting is deterministic (fixed noise seeds, no clock, no system
// random), so a run with the same fonts gives the same files. The program exits with
// status 1, writing nothing, when a caption would touch a control or leave
// the cover that must hide it.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "document_art.h"
#include "splash_art.h"
#include "window_art.h"

using namespace assetgen;
using tolvo::report::WriteArt;

namespace {

QImage Plain(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

bool HasTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel()) return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tolvo-assetgen <output directory>\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 2;
    }

    QStringList problems;
    std::vector<std::pair<QString, QImage>> files;

    const MainWindowArt window = PaintMainWindow(problems);
    files.emplace_back("main_background.png", window.background);
    for (const CoverPicture& cover : MainWindowCovers())
        files.emplace_back(cover.file, window.bare.copy(cover.place));
    files.emplace_back("caption_years.png", window.captionYears);
    files.emplace_back("input_texture.png", PaintInputTexture());
    files.emplace_back("dialog_face.png", PaintDialogFace(problems));
    files.emplace_back("splash.png", PaintSplash());
    files.emplace_back("slip_background.png",
                       PaintDocumentBackground(Document::MonthlySlip, problems));
    files.emplace_back("statement_background.png",
                       PaintDocumentBackground(Document::AnnualStatement, problems));
    const std::pair<QString, QByteArray> arts[] = {
        {"slip_background.art", WriteArt(RecordDocumentBackground(Document::MonthlySlip))},
        {"statement_background.art", WriteArt(RecordDocumentBackground(Document::AnnualStatement))},
    };
    for (auto& [name, image] : PaintDocumentCaptions(problems)) files.emplace_back(name, image);
    files.emplace_back("cover_white.png", Plain(QSize(771, 25), Qt::white));

    if (!problems.isEmpty()) {
        for (const QString& p : problems) std::fprintf(stderr, "layout: %s\n", qPrintable(p));
        return 1;
    }
    for (const auto& [name, image] : files) {
        const QString path = out.filePath(name);
        // Opaque pictures are stored without alpha: smaller, and nobody takes
        // them for shaped ones.
        const QImage stored =
            HasTransparency(image) ? image : image.convertToFormat(QImage::Format_RGB32);
        if (!stored.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        std::printf("%s %dx%d\n", qPrintable(name), image.width(), image.height());
    }
    for (const auto& [name, data] : arts) {
        QFile f(out.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 2;
        }
        std::printf("%s %lld bytes\n", qPrintable(name), qlonglong(data.size()));
    }
    return 0;
}
