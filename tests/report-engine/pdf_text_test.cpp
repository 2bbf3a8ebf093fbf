// The text layer of the PDFs as readers get it (poppler's pdftotext, pdfinfo
// and pdffonts, MuPDF's mutool, pdf.js): logical Unicode text, the document
// information, the embedded fonts.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "fixture.h"
#include "fonts.h"
#include "render.h"

namespace tolvo::report {
namespace {

using test::FillMonth;
using test::FillYear;

// The standard output of a tool, as UTF-8; a tool that does not run fails
// the test, naming what installs it.
QString Run(const char* tool, const QStringList& args, const char* from = "poppler-utils")
{
    QProcess p;
    p.start(QString::fromLatin1(tool), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << tool << " did not run (" << from << "): " << p.errorString().toStdString()
                      << ' ' << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Poppler(const char* tool, const QStringList& args) { return Run(tool, args); }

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
    QStringList ownFonts;
    for (const QString& file : DocumentFontFiles()) ownFonts << QFileInfo(file).completeBaseName();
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
        // Only the documents' own files, whatever else the machine has.
        EXPECT_TRUE(ownFonts.contains(cols.front().section(u'+', 1)))
            << f.toStdString() << " is not one of " << ownFonts.join(u' ').toStdString();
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

enum class Reader { Poppler, MuPdf, PdfJs };

// The text a reader extracts from every page of `pdf`, pages split at form
// feeds, without the direction marks pdftotext wraps right-to-left lines in.
QStringList ReaderPages(Reader reader, const QString& pdf)
{
    QString text;
    switch (reader) {
    case Reader::Poppler:
        text = Run("pdftotext",
                   {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        break;
    case Reader::MuPdf:
        text = Run("mutool",
                   {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                    QStringLiteral("txt"), pdf},
                   "mupdf-tools");
        break;
    case Reader::PdfJs:
        text =
            Run("node", {QStringLiteral(TOLVO_PDFJS_SCRIPT), QStringLiteral(TOLVO_PDFJS_DIR), pdf},
                "nodejs, and pdfjs-dist by scripts/pdfjs.sh " TOLVO_PDFJS_DIR);
        break;
    }
    text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}]")));
    return text.split(u'\f');
}

// Lines joined by blanks and runs of blanks made one: a wrapped employer
// reads on as one phrase.
QString Phrases(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// A lam before an alef or an alef maqsura: two letters on one glyph.
bool HasLamLigature(const QString& word)
{
    static const QRegularExpression pair(
        QStringLiteral("\\x{0644}[\\x{0622}\\x{0623}\\x{0625}\\x{0627}\\x{0649}]"));
    return word.contains(pair);
}

// A clerk searches a folder of slips by name or employer with whatever
// viewer is at hand. poppler (Evince, Okular) finds both whole; pdf.js
// (Firefox) finds every letter in reading order, but joins right-to-left
// words without their blank, which it takes from gaps it cannot see in
// text written in reading order; MuPDF finds every word but those with a
// lam-alef (or lam-alef maqsura), whose two letters one glyph carries and
// it reads the other way.
// None of them sees a contextual form, a replacement character or a
// letter twice.
TEST(PdfTextReaders, FindEveryNameAndEmployer)
{
    struct Employee {
        const char* name;
        const char* employer;
    };
    const Employee table[] = {
        {"محمد بن علي", "معهد الإعلام الآلي"},
        {"لالة فاطمة الزهراء", "مركز التكوين المهني والتمهين"},
        {"عبد الإله بلعلى", "مؤسسة الأشغال العمومية"},
        {"آمال لعلاوي", "المعهد الوطني المتخصص في التكوين المهني لولاية عين تموشنت"},
        {"رؤوف الأمين", "مديرية التكوين والتعليم المهنيين"},
        {"لؤي سلامة", "ثانوية ابن رشد"},
        {"عائشة أولاد سلطان", "الديوان الوطني للامتحانات والمسابقات"},
        {"Karim Benali", "Institut National Spécialisé"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    Report slip(Document::MonthlySlip);
    FillMonth(slip);
    PdfBatchWriter writer;
    QString error;
    ASSERT_TRUE(writer.open(path, &error)) << error.toStdString();
    for (const Employee& e : table) {
        slip.setValue("np", std::string(e.name));
        slip.setValue("ent", std::string(e.employer));
        ASSERT_TRUE(writer.addPage(slip.prepare({}).pages.front(), &error)) << error.toStdString();
    }
    ASSERT_TRUE(writer.finish(&error)) << error.toStdString();

    static const QRegularExpression wrong(
        QStringLiteral("[\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}\\x{FFFD}]"));
    for (const Reader reader : {Reader::Poppler, Reader::MuPdf, Reader::PdfJs}) {
        const QStringList pages = ReaderPages(reader, path);
        ASSERT_GE(pages.size(), qsizetype(std::size(table))) << int(reader);
        for (size_t i = 0; i < std::size(table); ++i) {
            const QString text = Phrases(pages[qsizetype(i)]);
            const std::string where = "reader " + std::to_string(int(reader)) + ", page " +
                                      std::to_string(i + 1) + ":\n" + text.toStdString();
            EXPECT_FALSE(text.contains(wrong)) << where;
            for (const char* typed : {table[i].name, table[i].employer}) {
                const QString phrase = QString::fromUtf8(typed);
                const bool rtl = phrase.front().unicode() >= 0x0600;
                if (reader == Reader::Poppler || !rtl) {
                    EXPECT_TRUE(text.contains(phrase)) << typed << " in " << where;
                } else if (reader == Reader::PdfJs) {
                    EXPECT_TRUE(QString(text).remove(u' ').contains(QString(phrase).remove(u' ')))
                        << typed << " in " << where;
                } else {
                    for (const QString& word : phrase.split(u' '))
                        if (!HasLamLigature(word))
                            EXPECT_TRUE(text.contains(word)) << typed << " in " << where;
                }
            }
        }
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
