// PDF output: single documents and the streaming writer's file handling.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fixture.h"
#include "render.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::FillYear;

// An unreadable or missing file gives empty bytes, so later startsWith and contains checks fail
// instead of the test stopping.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The pages of the file at `path` as qpdf counts them; -1 when it cannot.
int PdfPageCount(const QString& path)
{
    // qpdf is started by name from the path; a missing qpdf, a run over 30 seconds or a non-zero
    // exit all give -1, which fails any page-count expectation.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0) return -1;
    bool ok = false;
    // The output is the count and a line break, e.g. "3\n", which gives 3 after trimming; anything
    // that is not a number gives -1.
    const int pages = qpdf.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? pages : -1;
}

// Files of the folder beside the finished documents: what a writer left behind.
QStringList Leftovers(const QTemporaryDir& dir, const QStringList& finished)
{
    // Hidden and System entries are listed too, so a dot-named temporary still counts. removeAll
    // drops every entry with a finished name, so an empty result means nothing else is there.
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& f : finished) names.removeAll(f);
    return names;
}

// Fills a monthly slip, sets "np" to the given name, prepares it for a month and year, and returns
// its first page.
PreparedPage SlipPage(const char* name)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    slip.setValue("np", std::string(name));
    return slip.prepare({QStringLiteral("ماي"), QStringLiteral("2024")}).pages.front();
}

// Exports a one-page report and checks that the file starts with a PDF header, that qpdf counts
// one page and that the MediaBox is A4 in points (595.x by 841.x, with or without a blank after
// the bracket). A report with no pages must fail and leave no file behind.
TEST(Pdf, ExportWritesOneA4PageAndNoPartialFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("slip.pdf"));
    PreparedReport r;
    r.title = QStringLiteral("كشف الأجر الشهري");
    r.pages.push_back(SlipPage("علي"));
    QString error;
    ASSERT_TRUE(exportPdf(r, path, &error)) << error.toStdString();
    const QByteArray pdf = ReadAll(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(PdfPageCount(path), 1);
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[ ?0 0 595\\.\\d* 841\\."))))
        << "A4 paper";
    // After a successful export, the target must be the only file in the folder.
    EXPECT_EQ(Leftovers(dir, {QStringLiteral("slip.pdf")}), QStringList());
    // A default PreparedReport has no pages, so exportPdf must refuse it.
    EXPECT_FALSE(exportPdf(PreparedReport{}, dir.filePath(QStringLiteral("empty.pdf")), &error));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("empty.pdf"))));
}

TEST(Pdf, BatchWriterRenamesOnFinishAndRemovesOtherwise)
{
    QTemporaryDir dir;
    const PreparedPage page = SlipPage("علي");
    QString error;

    const QString done = dir.filePath(QStringLiteral("done.pdf"));
    {
        PdfBatchWriter w;
        ASSERT_TRUE(w.open(done, &error)) << error.toStdString();
        // With nothing counted as finished, every file in the folder is listed. Right after open
        // there must be exactly one file: a temporary named after the target plus a suffix, while
        // the target itself does not exist yet.
        const QStringList temporary = Leftovers(dir, {});
        ASSERT_EQ(temporary.size(), 1);  // written beside the target
        EXPECT_TRUE(temporary[0].startsWith(QStringLiteral("done.pdf.")));
        EXPECT_FALSE(QFile::exists(done));
        // The same prepared page is added three times, so pageCount and qpdf must both report 3.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.addPage(page, &error));
        EXPECT_EQ(w.pageCount(), 3);
        ASSERT_TRUE(w.finish(&error)) << error.toStdString();
        EXPECT_FALSE(w.isOpen());
    }
    // The writer has been destroyed by this point, so the count reads the renamed file.
    EXPECT_EQ(PdfPageCount(done), 3);
    // The temporary is gone once the rename is done.
    EXPECT_EQ(Leftovers(dir, {QStringLiteral("done.pdf")}), QStringList());

    // Finishing over an existing file replaces it.
    {
        PdfBatchWriter w;
        ASSERT_TRUE(w.open(done, &error));
        ASSERT_TRUE(w.addPage(page, &error));
        ASSERT_TRUE(w.finish(&error)) << error.toStdString();
    }
    // One page rather than four shows that the old file was replaced, not appended to.
    EXPECT_EQ(PdfPageCount(done), 1);

    const QString aborted = dir.filePath(QStringLiteral("aborted.pdf"));
    const QString dropped = dir.filePath(QStringLiteral("dropped.pdf"));
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    {
        // Three writers are left in three states: a is aborted, b goes out of scope without
        // finish, and c has no pages when it finishes. After the scope, none of the three targets
        // and none of their temporaries may remain.
        PdfBatchWriter a, b, c;
        ASSERT_TRUE(a.open(aborted, &error) && a.addPage(page, &error));
        a.abort();
        // After abort the writer is closed, so further pages are refused.
        EXPECT_FALSE(a.addPage(page, &error));
        ASSERT_TRUE(b.open(dropped, &error) && b.addPage(page, &error));
        ASSERT_TRUE(c.open(empty, &error));
        EXPECT_FALSE(c.finish(&error));  // a PDF needs a page
    }
    for (const QString& p : {aborted, dropped, empty})
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    EXPECT_EQ(Leftovers(dir, {QStringLiteral("done.pdf")}), QStringList());

    PdfBatchWriter nowhere;
    error.clear();
    // Opening under a folder that does not exist fails and must fill in the error text, which is
    // why it was cleared first.
    EXPECT_FALSE(nowhere.open(dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

// A clerk's file name (Arabic letters, spaces) over a file that exists: the new
// document takes its place with the old file's permissions.
TEST(Pdf, BatchWriterReplacesAFileUnderAnArabicNameKeepingItsMode)
{
    // The target already exists with the bytes "old" and owner read and write plus group read. The
    // new PDF must replace it and keep exactly those bits.
    QTemporaryDir dir;
    const QString name = QStringLiteral("كشف الراتب - لخضر.pdf");
    const QString path = dir.filePath(name);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    PdfBatchWriter w;
    QString error;
    ASSERT_TRUE(w.open(path, &error)) << error.toStdString();
    ASSERT_TRUE(w.addPage(SlipPage("لخضر"), &error));
    ASSERT_TRUE(w.finish(&error)) << error.toStdString();
    EXPECT_TRUE(ReadAll(path).startsWith("%PDF-"));
    // The mask keeps only the owner, group and other bits. QFile::permissions also reports the
    // current user's bits, which would otherwise make the comparison depend on who runs the test.
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & all, mode);
    EXPECT_EQ(Leftovers(dir, {name}), QStringList());
}

// pdfimages -list: one row per picture drawn, "encoding object-id" each.
QStringList DrawnPictures(const QString& pdf)
{
    // findExecutable gives an empty path when pdfimages is not installed. Start then fails and
    // waitForFinished returns false, so the single marker row is returned and the callers' size
    // checks fail.
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdfimages")),
            {QStringLiteral("-list"), pdf});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("(pdfimages failed)")};
    QStringList rows;
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines of the listing are its header and rule. Fields 8 and 10 are encoding and
    // object id, and the size check makes sure index 10 exists.
    for (const QString& line : lines.mid(2)) {
        const QStringList f = line.simplified().split(u' ');
        if (f.size() > 10) rows << f[8] + u' ' + f[10];
    }
    return rows;
}

// Three pages must draw three times as many pictures as one page. The distinct (encoding, object)
// pairs must not grow, so every page reuses the same stored objects, and each stored encoding must
// be "image".
TEST(Pdf, PicturesAreLosslessAndStoredOncePerFile)
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.pdf")),
                  three = dir.filePath(QStringLiteral("three.pdf"));
    QString error;
    PreparedReport r;
    r.pages = {SlipPage("علي")};
    ASSERT_TRUE(exportPdf(r, one, &error)) << error.toStdString();
    r.pages += {SlipPage("عمر"), SlipPage("زيد")};
    ASSERT_TRUE(exportPdf(r, three, &error)) << error.toStdString();
    const QStringList drawnOnce = DrawnPictures(one), drawnThrice = DrawnPictures(three);
    ASSERT_GE(drawnOnce.size(), 5);
    EXPECT_EQ(drawnThrice.size(), 3 * drawnOnce.size());
    QStringList stored = drawnThrice;
    stored.removeDuplicates();
    QStringList storedOnce = drawnOnce;
    storedOnce.removeDuplicates();
    EXPECT_EQ(stored.size(), storedOnce.size()) << "a picture stored again for a later page";
    for (const QString& row : stored)
        EXPECT_TRUE(row.startsWith(QLatin1String("image "))) << row.toStdString();
}

// The curves of a PDF file with every stream uncompressed (qpdf --qdf): the
// curve operators after their six numbers; -1 when qpdf cannot.
qsizetype CurvesIn(const QString& pdf, const QTemporaryDir& dir)
{
    // plain.pdf sits in the caller's folder and is overwritten on each call, so two calls in one
    // test do not clash.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, plain});
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0) return -1;
    // A curveto is six numbers, each optionally negative and possibly with a point, followed by
    // "c" and whitespace. Each match counts as one curve.
    static const QRegularExpression curve(QStringLiteral("(?:-?[\\d.]+\\s+){6}c\\s"));
    qsizetype curves = 0;
    for (auto it = curve.globalMatch(QString::fromLatin1(ReadAll(plain))); it.hasNext(); it.next())
        ++curves;
    return curves;
}

// The slip's heading, stretched with tatweels, is drawn as the outlines of its
// glyphs: once per file, in a form every page draws, not again on every page.
TEST(Pdf, TheHeadingsOutlinesAreStoredOncePerFile)
{
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.pdf")),
                  three = dir.filePath(QStringLiteral("three.pdf"));
    QString error;
    PreparedReport r;
    r.pages = {SlipPage("علي")};
    ASSERT_TRUE(exportPdf(r, one, &error)) << error.toStdString();
    r.pages += {SlipPage("عمر"), SlipPage("زيد")};
    ASSERT_TRUE(exportPdf(r, three, &error)) << error.toStdString();
    // More than 100 curves in a one-page file; a three-page file with the same count proves the
    // outlines were written once and shared.
    const qsizetype curves = CurvesIn(one, dir);
    ASSERT_GT(curves, 100) << "the heading's outlines";
    EXPECT_EQ(CurvesIn(three, dir), curves);
}

TEST(Pdf, PrintingDrawsTheChosenPages)
{
    QTemporaryDir dir;
    PreparedReport r;
    r.pages = {SlipPage("علي"), SlipPage("عمر"), SlipPage("زيد")};
    QString error;
    // from 0 leaves the printer's default range, so all three pages come out. from 2 asks for page
    // 2 through page 2, so PrintReport must emit one page.
    for (int from : {0, 2}) {
        const QString path = dir.filePath(QStringLiteral("printed%1.pdf").arg(from));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (from) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, from);
        }
        ASSERT_TRUE(PrintReport(printer, r, &error)) << error.toStdString();
        const QByteArray pdf = ReadAll(path);
        EXPECT_EQ(PdfPageCount(path), from ? 1 : 3);
        // This check expects no blank after the bracket, which is stricter than the export test's
        // pattern.
        EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595"));
    }
}

// The text layer of a PDF as poppler's pdftotext reads it.
QString ExtractedText(const QString& pdf)
{
    // pdftotext writes to standard output when given "-". Failure returns marker text, so
    // shown-text checks fail while hidden-text checks still pass.
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(Pdf, RowsHiddenByACoverAreNotInTheFile)
{
    // The test is skipped rather than failed when pdftotext is not on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "no pdftotext";
    // Each case sets abss and rr on a document. Every string in hidden must be missing from the
    // extracted text and every string in shown must be present, so hiding is checked in the file,
    // not only on screen.
    struct Case {
        DocumentKind document;
        const char* abss;
        long long rr;
        std::vector<const char*> hidden, shown;
    } cases[] = {
        {DocumentKind::MonthlySlip, "(3)", 0, {}, {"7,596.44", "40/35.00", "2861.35"}},
        {DocumentKind::MonthlySlip, "(0)", 1, {"7,596.44", "40/35.00", "2861.35"}, {"64,608.08"}},
        {DocumentKind::AnnualStatement, "(0)", 0, {}, {"7,596.44", "182,314.56", "40/35.00"}},
        {DocumentKind::AnnualStatement,
         "(0)",
         1,
         {"7,596.44", "182,314.56", "40/35.00"},
         {"957,225.36"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        Report report(TemplatePath(c.document));
        // The fixture's number settings are applied so that the amounts print in the form the
        // cases search for.
        report.setNumberSettings(test::PointSettings());
        FillMonth(report);
        FillYear(report);
        report.setValue("R", std::string("35.00"));
        report.setValue("abss", std::string(c.abss));
        report.setValue("rr", c.rr);
        // Every case writes the same doc.pdf, overwriting the previous one.
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        QString error;
        ASSERT_TRUE(exportPdf(report.prepare({QStringLiteral("ماي"), QStringLiteral("2024")}), path,
                              &error))
            << error.toStdString();
        const QString text = ExtractedText(path);
        const std::string what =
            report.name().toStdString() + " rr=" + std::to_string(c.rr) + " abss=" + c.abss;
        for (const char* t : c.hidden)
            EXPECT_FALSE(text.contains(QLatin1String(t))) << t << " in " << what;
        for (const char* t : c.shown)
            EXPECT_TRUE(text.contains(QLatin1String(t))) << t << " not in " << what;
    }
}

TEST(Render, CoversPaintTheirRowsWhiteAndNothingPokesOut)
{
    // At 4 pixels per unit, the 775 by 1104 unit page becomes a 3100 by 4416 pixel image. 3780
    // dots per metre is about 96 per inch.
    constexpr int kScale = 4;  // pixels per unit
    // The absence row with and without its covers.
    auto draw = [](const char* abss) {
        Report slip(TemplatePath(DocumentKind::MonthlySlip));
        FillMonth(slip);
        slip.setValue("abss", std::string(abss));
        const PreparedReport r = slip.prepare({});
        QImage img(775 * kScale, 1104 * kScale, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(kScale, kScale);
        renderPage(p, r.pages.front());
        p.end();
        return img;
    };
    // Dark pixels in an area given in units.
    auto inkIn = [](const QImage& img, const QRectF& units) {
        // Units are truncated to pixels; the amount rectangle 80,810,360,15 becomes x 320, y 3240,
        // 1440 by 60 pixels. The loops include right and bottom, which QRect places one pixel
        // before left plus width, so exactly width times height pixels are visited. A pixel counts
        // as ink when its gray value is below 160.
        const QRect area(int(units.left() * kScale), int(units.top() * kScale),
                         int(units.width() * kScale), int(units.height() * kScale));
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(img.pixel(x, y)) < 160;
        return dark;
    };
    const QRectF amount(80, 810, 360, 15);  // inside Memo43, away from its frame
    // Between the row's top line (804.43) and the covers' top edge (806.72):
    // the tallest letters of the caption ("أيام") reach up there.
    const QRectF aboveCaptionCover(455, 805.3, 245, 1.4);
    const QImage shown = draw("(3)");
    // Without covers the amount must show ink; this proves the area was chosen over text.
    EXPECT_GT(inkIn(shown, amount), 20);
    // The covers are drawn from a bundled picture, so without it the covered checks cannot mean
    // anything.
    if (CachedPicture(QStringLiteral(":/assets/cover_white.png"), false).isNull())
        GTEST_SKIP() << "pictures not linked";
    const QImage covered = draw("(0)");
    EXPECT_EQ(inkIn(covered, amount), 0);
    EXPECT_EQ(inkIn(covered, aboveCaptionCover), 0);
}

// At print resolution no part of a hidden row's frame shows beside a cover:
// the covers reach the column lines, so the rows' borders leave no ticks.
TEST(Pdf, CoversLeaveNoTicksOfHiddenRowsAt300Dpi)
{
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    slip.setValue("abss", std::string("(0)"));
    slip.setValue("rr", 1LL);
    const PreparedReport r = slip.prepare({});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
    QString error;
    ASSERT_TRUE(exportPdf(r, pdf, &error)) << error.toStdString();
    QProcess ppm;
    // -singlefile writes page.png with no page-number suffix, rendered in gray at 300 dots per
    // inch.
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
               dir.filePath(QStringLiteral("page"))});
    // The 60 second limit allows for rasterising a full page at print resolution.
    ASSERT_TRUE(ppm.waitForFinished(60000) && ppm.exitCode() == 0)
        << "pdftoppm (poppler-utils, scripts/deps.sh): " << ppm.errorString().toStdString();
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    const PreparedPage& p = r.pages.front();
    // Layout units are 96 per inch, so at 300 dpi one unit is 3.125 pixels.
    constexpr double kPx = 300.0 / 96;  // pixels per unit
    // Margins in millimetres become units (mm / 25.4 * 96), e.g. 10 mm is about 37.8 units. They
    // are added because item rectangles are measured from the margin corner.
    const QPointF origin(p.marginLeftMm / 25.4 * 96, p.marginTopMm / 25.4 * 96);
    for (const char* name : {"Picture1", "Picture2", "Picture3", "Picture4"}) {
        const PreparedItem& cover = test::Item(r, QString::fromLatin1(name));
        ASSERT_TRUE(cover.visible) << name;
        // The cover less one pixel all round, where antialiasing may grey it.
        const QRectF inside = cover.rect.translated(origin);
        // The pixel box is inset two pixels from the cover's scaled edges on each side.
        const QRect px(QPoint(int(inside.left() * kPx) + 2, int(inside.top() * kPx) + 2),
                       QPoint(int(inside.right() * kPx) - 2, int(inside.bottom() * kPx) - 2));
        int dark = 0;
        QPoint first;
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                if (qGray(page.pixel(x, y)) < 200 && dark++ == 0) first = {x, y};
        EXPECT_EQ(dark, 0) << name << ": first at " << first.x() << "," << first.y();
    }
}

}  // namespace
}  // namespace tolvo::report
