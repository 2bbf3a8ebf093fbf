// PDF output: single documents and the streaming writer's file handling.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fixture.h"
#include "render.h"

namespace tolvo::report {
namespace {

using test::FillMonth;

// Gives empty bytes when the file cannot be opened, so the checks that follow fail instead of
// reading a missing file.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the /Count of the first /Type /Pages dictionary; [^>]* keeps the match inside that
// dictionary, and -1 means none was found. Example: "/Type /Pages /Kids [3 0 R] /Count 3" gives 3.
int PdfPageCount(const QByteArray& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)"))
                                          .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// One laid-out slip page with the given name in "np", answering the page's month and year
// directly.
PreparedPage SlipPage(const char* name)
{
    Report slip(Document::MonthlySlip);
    FillMonth(slip);
    slip.setValue("np", std::string(name));
    return slip.prepare({QStringLiteral("ماي"), QStringLiteral("2024")}).pages.front();
}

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
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // A MediaBox 595 points wide and 841 and some high is A4 paper.
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(QRegularExpression(QStringLiteral("/MediaBox \\[ ?0 0 595\\.\\d* 841\\.")))) << "A4 paper";
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    // A report with no pages fails and leaves no file behind.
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
        // Until finish, pages go to the path with ".part" added; the final name does not exist
        // yet.
        ASSERT_TRUE(w.open(done, &error)) << error.toStdString();
        EXPECT_TRUE(QFile::exists(done + QStringLiteral(".part")));
        EXPECT_FALSE(QFile::exists(done));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.addPage(page, &error));
        EXPECT_EQ(w.pageCount(), 3);
        ASSERT_TRUE(w.finish(&error)) << error.toStdString();
        // finish also closes the writer.
        EXPECT_FALSE(w.isOpen());
    }
    EXPECT_EQ(PdfPageCount(ReadAll(done)), 3);
    EXPECT_FALSE(QFile::exists(done + QStringLiteral(".part")));

    // Finishing over an existing file replaces it.
    {
        PdfBatchWriter w;
        ASSERT_TRUE(w.open(done, &error));
        ASSERT_TRUE(w.addPage(page, &error));
        ASSERT_TRUE(w.finish(&error)) << error.toStdString();
    }
    // One page, not three: the earlier file was replaced, not added to.
    EXPECT_EQ(PdfPageCount(ReadAll(done)), 1);

    const QString aborted = dir.filePath(QStringLiteral("aborted.pdf"));
    const QString dropped = dir.filePath(QStringLiteral("dropped.pdf"));
    const QString empty = dir.filePath(QStringLiteral("empty.pdf"));
    {
        PdfBatchWriter a, b, c;
        ASSERT_TRUE(a.open(aborted, &error) && a.addPage(page, &error));
        // After abort the writer refuses more pages.
        a.abort();
        EXPECT_FALSE(a.addPage(page, &error));
        // b gets a page but is never finished; leaving the scope drops its output.
        ASSERT_TRUE(b.open(dropped, &error) && b.addPage(page, &error));
        ASSERT_TRUE(c.open(empty, &error));
        EXPECT_FALSE(c.finish(&error));  // a PDF needs a page
    }
    // None of the three leaves a final file or a ".part" file.
    for (const QString& p : {aborted, dropped, empty}) {
        EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
        EXPECT_FALSE(QFile::exists(p + QStringLiteral(".part"))) << p.toStdString();
    }

    PdfBatchWriter nowhere;
    error.clear();
    // Opening fails in a directory that does not exist and says why.
    EXPECT_FALSE(nowhere.open(dir.filePath(QStringLiteral("no/such/dir/x.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Pdf, PrintingDrawsTheChosenPages)
{
    QTemporaryDir dir;
    PreparedReport r;
    r.pages = {SlipPage("علي"), SlipPage("عمر"), SlipPage("زيد")};
    QString error;
    // from 0 prints all three pages; from 2 sets the range 2 to 2, one page.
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
        EXPECT_EQ(PdfPageCount(pdf), from ? 1 : 3);
        EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595"));
    }
}

TEST(Render, CoversPaintTheirRowsWhite)
{
    // The absence row with and without its covers, drawn at 1 pixel per unit.
    auto draw = [](const char* abss) {
        Report slip(Document::MonthlySlip);
        FillMonth(slip);
        slip.setValue("abss", std::string(abss));
        const PreparedReport r = slip.prepare({});
        // At 3780 dots per metre (96 dpi) one pixel is one page unit, so the image spans the whole
        // slip page.
        QImage img(775, 1104, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        QPainter p(&img);
        renderPage(p, r.pages.front());
        p.end();
        return img;
    };
    auto inkIn = [](const QImage& img, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    // A strip of the absence row's amount cell, kept off its frame so frame lines cannot count as
    // ink.
    const QRect amount(80, 810, 360, 15);  // inside Memo43, away from its frame
    EXPECT_GT(inkIn(draw("(3)"), amount), 20);
    // Without the cover picture the covered row cannot be judged, so the rest is skipped.
    if (CachedPicture(QStringLiteral(":/assets/cover_white.png"), false).isNull())
        GTEST_SKIP() << "pictures not linked";
    // With "(0)" the covers paint the amount strip white: not one dark pixel is left.
    EXPECT_EQ(inkIn(draw("(0)"), amount), 0);
}

}  // namespace
}  // namespace tolvo::report
