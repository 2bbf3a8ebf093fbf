// The pictures of PDF files: embedded from the build's pack as they are, and
// decoding to the very pixels the documents draw.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include "document_picture.h"
#include "fixture.h"
#include "pdf_canvas.h"
#include "pdf_output.h"
#include "pdf_pictures.h"
#include "render.h"

namespace tolvo::report {
namespace {

struct Extracted {
    QString type;  // "image" or "smask"
    QImage image;
};

// The pictures of a file as poppler decodes them, in pdfimages' order.
std::vector<Extracted> ExtractPictures(const QString& pdf, const QString& dir)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    QProcess list;
    list.start(tool, {QStringLiteral("-list"), pdf});
    QProcess png;
    png.start(tool, {QStringLiteral("-png"), pdf, dir + QStringLiteral("/img")});
    if (!list.waitForFinished(30000) || !png.waitForFinished(30000) || list.exitCode() ||
        png.exitCode())
        return {};
    std::vector<Extracted> out;
    const QStringList rows =
        QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    for (qsizetype i = 0; i < rows.size(); ++i)
        out.push_back({rows[i].simplified().section(u' ', 2, 2),
                       QImage(dir + QStringLiteral("/img-%1.png").arg(i, 3, 10, QChar(u'0')))});
    return out;
}

// Whether `decoded` (and `mask`, for a picture with alpha) give `picture`'s pixels.
::testing::AssertionResult SamePixels(const QImage& picture, const QImage& decoded,
                                      const QImage& mask)
{
    const QImage want = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                          : QImage::Format_RGB32);
    if (decoded.size() != want.size()) return ::testing::AssertionFailure() << "size";
    if (want.hasAlphaChannel() && mask.size() != want.size())
        return ::testing::AssertionFailure() << "no mask";
    const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
    const QImage alpha =
        want.hasAlphaChannel() ? mask.convertToFormat(QImage::Format_Grayscale8) : QImage();
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QRgb w = want.pixel(x, y);
            if ((rgb.pixel(x, y) & 0xFFFFFF) != (w & 0xFFFFFF))
                return ::testing::AssertionFailure() << "colour at " << x << "," << y;
            if (!alpha.isNull() && alpha.constScanLine(y)[x] != qAlpha(w))
                return ::testing::AssertionFailure() << "alpha at " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

TEST(PdfPictures, SlipEmbedsThePackedDataAndDecodesToTheDrawnPixels)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "no pdfimages";
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    test::FillMonth(slip);
    const PreparedReport r = slip.prepare({QStringLiteral("ماي"), QStringLiteral("2024")});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slip.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(r, path, &error)) << error.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    const std::vector<Extracted> extracted = ExtractPictures(path, dir.path());
    ASSERT_FALSE(extracted.empty());

    std::set<std::pair<QString, bool>> drawn;
    for (const PreparedItem& it : r.pages.front().items)
        if (it.kind == PreparedItem::Kind::Picture && it.visible)
            drawn.emplace(it.image, it.transparent);
    ASSERT_GE(drawn.size(), 6u);  // the background, the captions, the covers
    bool keyed = false;
    for (const auto& [ref, transparent] : drawn) {
        SCOPED_TRACE(ref.toStdString());
        int index = -1;
        const PdfPicture* packed = PackedPicture(PictureKey(ref, transparent), &index);
        ASSERT_NE(packed, nullptr) << "not packed by the build";
        if (!packed->form.isEmpty()) {
            // Drawn as vectors: the form's objects are copied, not an image.
            for (const PdfObject& o : packed->form) EXPECT_TRUE(pdf.contains(o.stream));
            continue;
        }
        EXPECT_TRUE(pdf.contains(packed->rgb));
        if (!packed->alpha.isEmpty()) {
            EXPECT_TRUE(pdf.contains(packed->alpha));
        }
        const QImage picture = DocumentPicture(QImage(ref), transparent);
        keyed |= picture.hasAlphaChannel();
        auto found = std::find_if(extracted.begin(), extracted.end(), [&](const Extracted& e) {
            return e.type == QLatin1String("image") && e.image.size() == picture.size();
        });
        ASSERT_NE(found, extracted.end());
        const QImage mask = found + 1 != extracted.end() && found[1].type == QLatin1String("smask")
                                ? found[1].image
                                : QImage();
        EXPECT_TRUE(SamePixels(picture, found->image, mask));
    }
    EXPECT_TRUE(keyed) << "no picture with alpha drawn";
}

// `qpdf --check` passes `path` with no warning.
::testing::AssertionResult ValidPdf(const QString& path)
{
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!check.waitForFinished(30000)) return ::testing::AssertionFailure() << "qpdf did not run";
    if (check.exitCode() == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << check.readAllStandardOutput().toStdString()
                                         << check.readAllStandardError().toStdString();
}

// One page drawing a `placeholder`-sized picture the ordinary way (it carries
// no key), written by cairo to `drawn` and finished into `finished` with
// `picture` in the placeholder's place.
bool DrawAndFinish(QSize placeholder, const PdfPicture& picture, const QString& drawn,
                   const QString& finished, QString* error)
{
    QFile first(drawn), second(finished);
    if (!first.open(QIODevice::WriteOnly) || !second.open(QIODevice::WriteOnly)) return false;
    PdfOutput out(&first);
    {
        PdfCanvas canvas(&out);
        canvas.newPage(QSizeF(210, 297));
        QPainter p(&canvas);
        QImage stand(placeholder, QImage::Format_RGB32);
        stand.fill(Qt::magenta);
        p.drawImage(QRectF(1200, 1200, 2400, 2400), stand);  // 1 to 3 inches
        p.end();
        if (!canvas.finish()) return false;
    }
    first.close();
    out.replaceImages(placeholder, &picture);
    return out.finish(drawn, PdfFinish{}, &second, error);
}

// A packed picture takes the placeholder's image object: its pixels and its
// alpha decode to the very picture, and the file is valid.
TEST(PdfPictures, PlaceholdersBecomeTheirPackedPictures)
{
    QImage art(4, 2, QImage::Format_ARGB32);
    const QRgb pixels[] = {qRgba(255, 0, 0, 255),  qRgba(0, 255, 0, 128),     qRgba(1, 2, 3, 0),
                           qRgba(9, 99, 199, 7),   qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255),
                           qRgba(40, 50, 60, 200), qRgba(7, 7, 7, 1)};
    for (int i = 0; i < 8; ++i) art.setPixel(i % 4, i / 4, pixels[i]);
    const PdfPicture packed = CompressPicture(QStringLiteral("test"), art);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("one.pdf"));
    QString error;
    ASSERT_TRUE(
        DrawAndFinish(QSize(3, 2), packed, dir.filePath(QStringLiteral("drawn.pdf")), path, &error))
        << error.toStdString();
    const std::vector<Extracted> extracted = ExtractPictures(path, dir.path());
    ASSERT_EQ(extracted.size(), 2u);
    EXPECT_TRUE(SamePixels(art, extracted[0].image, extracted[1].image));
    EXPECT_TRUE(ValidPdf(path));
}

// A picture packed as a form takes the placeholder's object, its other
// objects new numbers; a form naming an object it lacks fails the file.
TEST(PdfPictures, FormsTakeThePlaceholdersPlace)
{
    const QSize placeholder(3, 2);
    // Green over the top half of a 10 x 10 art, y down.
    const QByteArray content = "0 0.5 0 rg 0 0 10 5 re f";
    const QList<PdfObject> form = {
        {"\n<< /Type /XObject /Subtype /Form /BBox [ 0 0 10 10 ] /Matrix [ 0.1 0 0 -0.1 0 1 ] "
         "/Resources @1 0 R /Length @2 0 R >>\n",
         "stream\n" + content + "\nendstream\n"},
        {"\n<< >>\n", {}},
        {"\n" + QByteArray::number(content.size()) + "\n", {}},
    };
    QList<PdfObject> broken = form;
    broken[1].head = "\n<< /ExtGState @7 0 R >>\n";

    QTemporaryDir dir;
    for (const bool whole : {true, false}) {
        const PdfPicture packed =
            FormPicture(QStringLiteral("test"), QSize(10, 10), whole ? form : broken);
        const QString path = dir.filePath(QStringLiteral("form.pdf"));
        QString error;
        const bool made = DrawAndFinish(placeholder, packed,
                                        dir.filePath(QStringLiteral("drawn.pdf")), path, &error);
        if (!whole) {
            EXPECT_FALSE(made);
            EXPECT_EQ(error, QStringLiteral("a packed picture refers to an object it lacks"));
            continue;
        }
        ASSERT_TRUE(made) << error.toStdString();
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("form"))});
        ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0);
        const QImage page(dir.filePath(QStringLiteral("form.png")));
        EXPECT_EQ(page.pixelColor(40, 30), QColor(0, 128, 0)) << "top half";
        EXPECT_EQ(page.pixelColor(40, 50), QColor(Qt::white)) << "bottom half";
        EXPECT_TRUE(ValidPdf(path));
    }
}

// A document of `pages` copies of its filled page.
PreparedReport Filled(DocumentKind kind, int pages)
{
    Report r(TemplatePath(kind));
    test::FillMonth(r);
    if (kind == DocumentKind::AnnualStatement) test::FillYear(r);
    PreparedReport prepared = r.prepare({QStringLiteral("ماي"), QStringLiteral("2024")});
    while (prepared.pages.size() < pages) prepared.pages.push_back(prepared.pages.front());
    return prepared;
}

// The page as the preview draws it, without its background, at `dpi`.
QImage WithoutBackground(PreparedPage page, QSize size, int dpi)
{
    page.items.removeIf([](const PreparedItem& it) {
        return it.kind == PreparedItem::Kind::Picture && it.mode == PictureMode::Stretch;
    });
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(dpi / 96.0, dpi / 96.0);
    p.translate(page.marginLeftMm * kUnitsPerMm, page.marginTopMm * kUnitsPerMm);
    renderPage(p, page);
    return img;
}

// The background's PNG alone in its place on the page, averaged down to `dpi`.
QImage BackgroundAlone(const PreparedPage& page, QSize size, int dpi)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (const PreparedItem& it : page.items) {
        if (it.kind != PreparedItem::Kind::Picture || it.mode != PictureMode::Stretch) continue;
        const QRectF at =
            it.rect.translated(page.marginLeftMm * kUnitsPerMm, page.marginTopMm * kUnitsPerMm);
        const QRectF px(at.topLeft() * dpi / 96.0, at.size() * dpi / 96.0);
        QPainter p(&img);
        p.drawImage(px.topLeft(), CachedPicture(it.image, false)
                                      .scaled(px.size().toSize(), Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation));
    }
    return img;
}

// The mean grey of each block of 8 x 8 pixels, and whether it is all white.
struct Block {
    int grey = 0;
    bool blank = true;
};
std::vector<Block> Blocks(const QImage& img)
{
    std::vector<Block> out;
    for (int by = 0; by + 8 <= img.height(); by += 8)
        for (int bx = 0; bx + 8 <= img.width(); bx += 8) {
            Block b;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    b.grey += qGray(img.pixel(x, y));
                    b.blank = b.blank && (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
                }
            b.grey /= 64;
            out.push_back(b);
        }
    return out;
}

class PdfPage : public ::testing::TestWithParam<DocumentKind> {};

// A page stays small (the background drawn as vectors and stored once a
// file), and a batch grows by little more than each page's own text.
TEST_P(PdfPage, OnePageUnder150KBAndFurtherPagesShareTheBackground)
{
    QTemporaryDir dir;
    QString error;
    qint64 size[2] = {};
    for (int pages : {1, 3}) {
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(pages));
        ASSERT_TRUE(exportPdf(Filled(GetParam(), pages), path, &error)) << error.toStdString();
        size[pages / 3] = QFileInfo(path).size();
    }
    EXPECT_LT(size[0], 150 * 1024);
    EXPECT_LT((size[1] - size[0]) / 2, 20 * 1024) << "a page of a 1,000-page batch";
}

// The file draws the background as its PNG shows it, and not as an image of
// its pixels.
TEST_P(PdfPage, DrawsTheBackgroundAsThePreviewDoes)
{
    for (const char* tool : {"pdftoppm", "pdfimages"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << "no " << tool;
    const PreparedReport r = Filled(GetParam(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(r, path, &error)) << error.toStdString();
    constexpr int kDpi = 50;
    QProcess render;
    render.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                 {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(30000) && render.exitCode() == 0);
    const QImage pdf =
        QImage(dir.filePath(QStringLiteral("page.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(pdf.isNull());
    // Where only the background draws (blank without it, inked by it), the
    // file's page looks as its PNG.
    const std::vector<Block> file = Blocks(pdf),
                             shown = Blocks(BackgroundAlone(r.pages.front(), pdf.size(), kDpi)),
                             bare = Blocks(WithoutBackground(r.pages.front(), pdf.size(), kDpi));
    int inked = 0, alike = 0;
    for (size_t i = 0; i < file.size(); ++i) {
        if (!bare[i].blank || shown[i].grey > 230) continue;
        ++inked;
        alike += std::abs(file[i].grey - shown[i].grey) <= 16;
    }
    EXPECT_GT(inked, 40) << "too little background to compare";
    EXPECT_GE(alike, inked * 95 / 100) << alike << " of " << inked << " blocks alike";

    const QImage png = CachedPicture(r.pages.front().items.front().image, false);
    for (const Extracted& e : ExtractPictures(path, dir.path()))
        EXPECT_NE(e.image.size(), png.size()) << "the background stored as pixels";
}

INSTANTIATE_TEST_SUITE_P(Documents, PdfPage,
                         ::testing::Values(DocumentKind::MonthlySlip,
                                           DocumentKind::AnnualStatement),
                         test::DocumentName);

}  // namespace
}  // namespace tolvo::report
