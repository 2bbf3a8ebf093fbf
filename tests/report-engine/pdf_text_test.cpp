// The text layer of the PDFs as readers get it (poppler's pdftotext, pdfinfo
// and pdffonts; the search engines of pdf.js, PDFium and MuPDF): logical
// Unicode text, the document information, the embedded fonts.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "arrears_values.h"
#include "fixture.h"
#include "fonts.h"
#include "ledger_pdf.h"
#include "pdf_canvas.h"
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
std::unique_ptr<Exported> Export(DocumentKind kind, const char* employer = "معهد الإعلام الآلي")
{
    Report r(TemplatePath(kind));
    FillMonth(r);
    if (kind == DocumentKind::AnnualStatement) FillYear(r);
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

class PdfText : public ::testing::TestWithParam<DocumentKind> {};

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
    const bool annual = GetParam() == DocumentKind::AnnualStatement;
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
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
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

// The search engines of the readers people use: poppler (Evince, Okular),
// pdf.js (Firefox), PDFium (Chrome, Edge) and MuPDF (SumatraPDF).
struct Reader {
    const char* name;
    const char* engine;  // of reader_text.mjs; none for pdftotext
};
constexpr Reader kReaders[] = {
    {"poppler", nullptr}, {"pdf.js", "pdfjs"}, {"PDFium", "pdfium"}, {"MuPDF", "mupdf"}};

// Text as a search sees it: without direction marks, every run of blanks
// and line breaks one blank (a wrapped employer reads on as one phrase).
QString Searched(QString text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}"
                                                         "\\x{2066}-\\x{2069}]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(marks).replace(blanks, QStringLiteral(" "));
}

// The text `reader` extracts from every page of `pdf`, a page an entry.
QStringList ReaderPages(const Reader& reader, const QString& pdf)
{
    const QString text =
        reader.engine
            ? Run("node",
                  {QStringLiteral(TOLVO_READER_SCRIPT), QStringLiteral(TOLVO_PDF_READERS_DIR),
                   QString::fromLatin1(reader.engine), pdf},
                  "nodejs, and the npm packages scripts/pdf-readers.sh installs "
                  "in " TOLVO_PDF_READERS_DIR)
            : Run("pdftotext",
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    QStringList pages = text.split(u'\f');
    for (QString& page : pages) page = Searched(page);
    return pages;
}

// What a clerk may look for on a page: every Arabic phrase of a cell whole
// (its stretching tatweels left out), every figure whole (in a line mixing
// both, each stretch of Arabic words and each figure), and the words each
// picture shows (captions, the heading, the document's title and labels).
QStringList SearchablePhrases(const PreparedPage& page)
{
    static const QRegularExpression arabicWord(QStringLiteral("^[\\x{0621}-\\x{064A}]+$"));
    static const QRegularExpression latinWord(QStringLiteral("^[A-Za-z\\x{00C0}-\\x{00FF}]+$"));
    static const QRegularExpression figure(QStringLiteral("^\\d[\\d,.]*\\d$|^\\d$"));
    QStringList phrases;
    auto take = [&](QStringList& words) {
        if (!words.isEmpty()) phrases << words.join(u' ');
        words.clear();
    };
    for (const PreparedItem& it : page.items) {
        if (!it.visible) continue;
        if (it.kind == PreparedItem::Kind::Picture) {
            const QString words =
                CachedPicture(it.image, it.transparent).text(QLatin1String(kPictureWordsText));
            for (const QString& line : words.split(u'\n', Qt::SkipEmptyParts))
                phrases << line.section(u' ', 4).remove(u':').trimmed();
            continue;
        }
        QStringList arabic, latin;
        const QString text = QString(it.text).remove(QChar(0x0640)).replace(u'\n', " \n ");
        for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
            if (part.contains(arabicWord)) {
                take(latin);
                arabic << part;
            } else if (part.contains(latinWord)) {
                take(arabic);
                latin << part;
            } else {
                take(arabic);
                take(latin);
                if (part.contains(figure)) phrases << part;
            }
        }
        take(arabic);
        take(latin);
    }
    return phrases;
}

// A clerk searches a folder of documents by a servant's name, an employer,
// a caption, a heading or an amount with whatever viewer is at hand: each
// engine finds every one whole on its page, and sees no contextual form, no
// replacement character and no tatweel.
TEST(PdfTextReaders, FindEveryPhraseWhole)
{
    struct Employee {
        const char* name;
        const char* employer;
    };
    const Employee table[] = {
        {"لخضر بن علاوي", "معهد التكوين المهني بالأغواط"},  // lam-alef, hamza above
        {"لالة فاطمة الزهراء", "مركز التكوين المهني والتمهين"},  // lam-alef, ta marbuta
        {"عبد الإله بلعلى", "مؤسسة الأشغال العمومية"},  // hamza below, alef maqsura, waw hamza
        {"آمال لآلي", "المعهد الوطني المتخصص في التكوين المهني لولاية عين تموشنت"},  // madda, wraps
        {"رؤوف الأمين", "مديرية التكوين والتعليم المهنيين"},
        {"عائشة أولاد سلطان", "الديوان الوطني للامتحانات والمسابقات"},  // yeh hamza
        {"سماء بن مصطفى", "ثانوية ابن رشد"},  // lone hamza, alef maqsura
        {"Karim Benali", "Institut National Spécialisé"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("batch.pdf"));
    std::vector<QStringList> expected;  // by page
    PdfBatchWriter writer;
    QString error;
    ASSERT_TRUE(writer.open(path, &error)) << error.toStdString();
    auto add = [&](const PreparedPage& page) {
        expected.push_back(SearchablePhrases(page));
        ASSERT_TRUE(writer.addPage(page, &error)) << error.toStdString();
    };
    Report slip(TemplatePath(DocumentKind::MonthlySlip));
    FillMonth(slip);
    for (const Employee& e : table) {
        slip.setValue("np", std::string(e.name));
        slip.setValue("ent", std::string(e.employer));
        add(slip.prepare({QStringLiteral("جانفي"), QStringLiteral("2026")}).pages.front());
    }
    Report statement(TemplatePath(DocumentKind::AnnualStatement));
    FillMonth(statement);
    FillYear(statement);
    add(statement.prepare({QStringLiteral("جانفي"), QStringLiteral("2026")}).pages.front());
    Report arrears{QString::fromLatin1(kArrearsTemplate)};
    arrears.setNumberSettings(test::PointSettings());
    const ArrearsStatement owed{"آمال لآلي",
                                "معهد التكوين المهني بالأغواط",
                                {{{2026, 1}, Money::cents(2987705), Money::cents(3211483)},
                                 {{2026, 2}, Money::cents(2987705), Money::cents(3211483)}}};
    FillArrearsValues(arrears, owed, 0, test::PointSettings());
    add(arrears.prepare({}).pages.front());
    // The office's month and year: a journal's last page, the withholdings, a year.
    LedgerAmounts paid;
    paid.base = Money::cents(2241000);
    paid.experience = Money::cents(336150);
    paid.gross = Money::cents(3211483);
    paid.social = Money::cents(289033);
    paid.tax = Money::cents(312000);
    paid.mutual = Money::cents(29224);
    paid.family = Money::cents(80000);
    paid.net = Money::cents(2661226);
    LedgerPage page;
    page.number = 1;
    page.first = kLedgerRows;
    page.last = true;
    // Arabic names only: PDFium reads a journal line whole, across its Arabic
    // cells, right to left, and so gives a Latin name's words backwards.
    for (const Employee& e : table) {
        if (e.name[0] == 'K') continue;
        page.lines.push_back({e.name, "أستاذ التكوين المهني", "موظفو التعليم", 13, 4, paid});
        page.own += paid;
    }
    page.opening = page.own;
    page.carried = page.opening;
    page.carried += page.own;
    const LedgerHeading heading{{2026, 1}, table[2].employer, std::int64_t(kLedgerRows + 7)};
    Report journal{QString::fromLatin1(kLedgerTemplate)};
    journal.setNumberSettings(test::PointSettings());
    FillLedgerValues(journal, heading, page, test::PointSettings());
    add(journal.prepare({}).pages.front());
    Report withholdings{QString::fromLatin1(kWithholdingsTemplate)};
    withholdings.setNumberSettings(test::PointSettings());
    LedgerTotals totals;
    for (const LedgerLine& l : page.lines) totals.add(l.amounts);
    FillWithholdingsValues(withholdings, WithholdingsOf(heading, totals), test::PointSettings());
    add(withholdings.prepare({}).pages.front());
    Report year{QString::fromLatin1(kYearTemplate)};
    year.setNumberSettings(test::PointSettings());
    ServantYear servant{table[3].name, table[3].employer, 2026, {}};
    servant.months[0] = servant.months[1] = YearFiguresOf(paid);
    ClosedMonths closed{};
    closed[0] = closed[1] = true;
    FillYearValues(year, servant, closed, test::PointSettings());
    add(year.prepare({}).pages.front());
    ASSERT_TRUE(writer.finish(&error)) << error.toStdString();
    // The table and the document's own words are all there to be found.
    ASSERT_TRUE(expected.front().contains(QStringLiteral("الراتب الشهري الصافي")));
    ASSERT_TRUE(expected.front().contains(QStringLiteral("وزارة التكوين")));
    ASSERT_TRUE(expected.front().contains(QStringLiteral("2026")));
    ASSERT_TRUE(expected[9].contains(QStringLiteral("4,475.56")));  // the arrears' total
    ASSERT_TRUE(expected[10].contains(QStringLiteral("كشف الرواتب الشهري")));
    ASSERT_TRUE(expected[10].contains(QStringLiteral("372,571.64")));  // the month's net
    ASSERT_TRUE(expected[11].contains(QStringLiteral("186,285.82")));  // the net withheld from
    ASSERT_TRUE(expected[12].contains(QStringLiteral("53,224.52")));  // the year's net

    static const QRegularExpression wrong(
        QStringLiteral("[\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}\\x{FFFD}\\x{0640}]"));
    for (const Reader& reader : kReaders) {
        const QStringList pages = ReaderPages(reader, path);
        ASSERT_GE(pages.size(), qsizetype(expected.size())) << reader.name;
        for (size_t p = 0; p < expected.size(); ++p) {
            const QString& text = pages[qsizetype(p)];
            EXPECT_FALSE(text.contains(wrong)) << reader.name << ", page " << p + 1 << ":\n"
                                               << text.toStdString();
            for (const QString& phrase : expected[p])
                EXPECT_TRUE(text.contains(phrase))
                    << reader.name << " does not find \"" << phrase.toStdString() << "\" on page "
                    << p + 1 << ":\n"
                    << text.toStdString();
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
        const auto doc = Export(DocumentKind::MonthlySlip, employer);
        const QByteArray catalog = Catalog(doc->path);
        EXPECT_TRUE(catalog.contains("/Type /Catalog")) << employer << catalog.toStdString();
        EXPECT_TRUE(catalog.contains("/Lang (ar)")) << employer << catalog.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, PdfText,
                         ::testing::Values(DocumentKind::MonthlySlip,
                                           DocumentKind::AnnualStatement),
                         test::DocumentName);

}  // namespace
}  // namespace tolvo::report
