// The text layer of the PDFs as readers get it (poppler's pdftotext, pdfinfo
// and pdffonts): logical Unicode text, the document information, embedded fonts.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fixture.h"
#include "render.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::FillYear;

// The standard output of a poppler tool, as UTF-8.
QString Poppler(const char* tool, const QStringList& args)
{
    QProcess p;
    p.start(QString::fromLatin1(tool), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << tool << " did not run (poppler-utils, scripts/deps.sh): "
                      << p.errorString().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text pdftotext extracts, of one page or (0) all, without the direction
// marks it wraps right-to-left lines in.
QString ExtractedText(const QString& pdf, int page = 0)
{
    QStringList args = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    QString text = Poppler("pdftotext", args << pdf << QStringLiteral("-"));
    return text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
}

struct Exported {
    QTemporaryDir dir;
    QString path;
};

// A filled document with the name and employer of a clerk's search.
std::unique_ptr<Exported> Export(Document kind, const char* employer = "معهد الإعلام الآلي")
{
    Report r(kind);
    FillMonth(r);
    if (kind == Document::AnnualStatement) FillYear(r);
    r.setValue("np", std::string("إبراهيم الجزائري"));
    r.setValue("ent", std::string(employer));
    auto out = std::make_unique<Exported>();
    out->path = out->dir.filePath(QStringLiteral("doc.pdf"));
    QString error;
    EXPECT_TRUE(
        exportPdf(r.prepare({QStringLiteral("ماي"), QStringLiteral("2024")}), out->path, &error))
        << error.toStdString();
    return out;
}

class PdfText : public ::testing::TestWithParam<Document> {};

TEST_P(PdfText, ExtractsAsTheLogicalText)
{
    const auto doc = Export(GetParam());
    const QString text = ExtractedText(doc->path);
    for (const char* expected :
         {"إبراهيم الجزائري", "معهد الإعلام الآلي", "منح الأولاد", "اقتطاعات الضمان الإجتماعي",
          "الضريبة على الدخل الإجمالي", "منحة الأجر الوحيد", "64,608.08"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\nin:\n"
                                                                << text.toStdString();
    static const QRegularExpression presentationForms(
        QStringLiteral("[\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]"));
    EXPECT_FALSE(text.contains(presentationForms)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\t'));
}

TEST_P(PdfText, CarriesTheDocumentInformationAndEmbedsEveryFont)
{
    const auto doc = Export(GetParam());
    const QString info =
        Poppler("pdfinfo", {QStringLiteral("-enc"), QStringLiteral("UTF-8"), doc->path});
    const bool annual = GetParam() == Document::AnnualStatement;
    const QString title = annual ? QStringLiteral("كشف الأجر السنوي - إبراهيم الجزائري - 2024")
                                 : QStringLiteral("كشف الأجر الشهري - إبراهيم الجزائري - ماي 2024");
    for (const QString& line :
         {QStringLiteral("Title: +") + title, QStringLiteral("Author: +معهد الإعلام الآلي"),
          QStringLiteral("Subject: +") + title.section(QStringLiteral(" - "), 0, 0),
          QStringLiteral("Creator: +Tolvo")})
        EXPECT_TRUE(info.contains(QRegularExpression(QLatin1Char('^') + line + QLatin1Char('$'),
                                                     QRegularExpression::MultilineOption)))
            << line.toStdString() << "\nin:\n"
            << info.toStdString();

    // Every font embedded as a subset with its Unicode map.
    const QStringList fonts =
        Poppler("pdffonts", {doc->path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_GE(fonts.size(), 2);
    for (const QString& f : fonts) {
        const QStringList cols =
            f.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 7) << f.toStdString();
        // name type encoding emb sub uni object ID (the type may be two words)
        EXPECT_EQ(cols.mid(cols.size() - 5, 3), (QStringList{"yes", "yes", "yes"}))
            << f.toStdString();
    }
}

// A clerk looks an employee up by name in a folder of slips: names with
// lam-alef, hamza seats, alef maqsura and long compounds each come out whole
// on their own page of a batch.
TEST(PdfTextBatch, EveryNameIsFoundOnItsPage)
{
    const QStringList names = {
        QStringLiteral("محمد بن علي"),       QStringLiteral("لالة فاطمة الزهراء"),
        QStringLiteral("عبد الإله بلعلى"),   QStringLiteral("آمال لعلاوي"),
        QStringLiteral("مصطفى بن يحيى"),     QStringLiteral("رؤوف الأمين"),
        QStringLiteral("لؤي سلامة"),         QStringLiteral("هالة إسلام"),
        QStringLiteral("عائشة أولاد سلطان"), QStringLiteral("Karim Benali")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    Report slip(Document::MonthlySlip);
    FillMonth(slip);
    PdfBatchWriter writer;
    QString error;
    ASSERT_TRUE(writer.open(path, &error)) << error.toStdString();
    for (const QString& name : names) {
        slip.setValue("np", name.toStdString());
        ASSERT_TRUE(writer.addPage(slip.prepare({}).pages.front(), &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer.finish(&error)) << error.toStdString();
    for (int page = 1; page <= names.size(); ++page) {
        const QString text = ExtractedText(path, page);
        EXPECT_TRUE(text.contains(names[page - 1])) << names[page - 1].toStdString() << "\nin:\n"
                                                    << text.toStdString();
    }
}

// The catalog a reader ends up with, as qpdf shows the trailer's root.
QByteArray Catalog(const QString& path)
{
    auto show = [&](const QString& object) {
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-object=") + object, path});
        return qpdf.waitForFinished(30000) && qpdf.exitCode() == 0 ? qpdf.readAllStandardOutput()
                                                                   : QByteArray();
    };
    const QRegularExpressionMatch root =
        QRegularExpression(QStringLiteral("/Root (\\d+) 0 R"))
            .match(QString::fromLatin1(show(QStringLiteral("trailer"))));
    return root.hasMatch() ? show(root.captured(1)) : QByteArray();
}

TEST(PdfLanguage, TheCatalogDeclaresArabic)
{
    // An author that reads like a catalog is not taken for it.
    for (const char* employer : {"معهد الإعلام الآلي", "<< /Type /Catalog /Pages 1 0 R >>"}) {
        const auto doc = Export(Document::MonthlySlip, employer);
        const QByteArray catalog = Catalog(doc->path);
        EXPECT_TRUE(catalog.contains("/Type /Catalog")) << employer << catalog.toStdString();
        EXPECT_TRUE(catalog.contains("/Lang (ar)")) << employer << catalog.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, PdfText,
                         ::testing::Values(Document::MonthlySlip, Document::AnnualStatement),
                         test::DocumentName);

}  // namespace
}  // namespace tolvo::report
