// The document modes of tolvo-calc: pay slips and annual statements rendered
// straight to PDF with the program's own templates, without any window.
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "arrears_pdf.h"
#include "batch.h"
#include "document_templates.h"
#include "documents.h"
#include "fonts.h"
#include "ledger_pdf.h"
#include "pay_values.h"
#include "render.h"
#include "report.h"
#include "system_io.h"

namespace tolvo::calc {

namespace {

// Stderr carries the calculator's own lines only: the toolkit's notes about its
// environment (a missing runtime folder, font fallbacks) are dropped.
void ToolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tolvo-calc: %s\n", text.toUtf8().constData());
}

// Fonts and painting need an application object; no window is ever shown.
void EnsureGuiApplication()
{
    if (QGuiApplication::instance()) return;
    qInstallMessageHandler(ToolkitMessage);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tolvo-calc";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the statics, it would
    // unload the documents' font files after Qt's font cache is gone.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    report::InstallFontFallbacks();
}

// A reader that goes away (`| head -1`) makes the next write fail instead of
// ending the process, so the run stops like on any write error: the
// temporary file removed, the earlier file kept. Before any file is opened,
// so that no handler is set for it.
void IgnoreBrokenPipes()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

const NumberSettings kPoint{".", ","};

// A page's bookmark in a batch: "<name> — <month> <year>", the year alone for a statement.
QString Bookmark(const report::DocumentRequest& f)
{
    QStringList when;
    if (f.kind != DocumentKind::AnnualStatement && !f.month.empty())
        when << QString::fromStdString(f.month);
    if (!f.year.empty()) when << QString::fromStdString(f.year);
    QStringList parts;
    if (!f.name.empty()) parts << QString::fromStdString(f.name);
    if (!when.isEmpty()) parts << when.join(u' ');
    return parts.join(QStringLiteral(" \u2014 "));
}

// Fills the report for one employee and lays out its page.
class PageMaker {
public:
    explicit PageMaker(const DocumentOptions& doc)
        : doc_(doc), report_(report::TemplatePath(KindOf(doc)))
    {
        report_.setNumberSettings(kPoint);
    }

    // The row's own document columns win over the flags. False, with `err`
    // filled, when the document is refused.
    bool make(const CalcRow& row, bool rowColumns, report::PreparedReport& page, RowError& err,
              QString* bookmark = nullptr)
    {
        const report::DocumentRequest request = RequestOf(doc_, row, rowColumns);
        if (auto refused = report::IssueDocument(report_, request, kPoint)) {
            err = ErrorOf(*refused);
            return false;
        }
        report::DialogAnswers answers;
        answers.month = QString::fromStdString(request.month);
        answers.year = QString::fromStdString(request.year);
        if (bookmark) *bookmark = Bookmark(request);
        page = report_.prepare(answers);
        return true;
    }

    const report::ReportTemplate& reportTemplate() const { return report_.reportTemplate(); }

private:
    const DocumentOptions& doc_;
    report::Report report_;
};

// One page per row into a PDF that only appears once whole.
class PdfSink : public RowSink {
public:
    explicit PdfSink(const DocumentOptions& doc)
        : doc_(doc), progress_(doc.progress || IsTerminal(stderr))
    {}

    bool begin() const override
    {
        IgnoreBrokenPipes();
        EnsureGuiApplication();
        maker_ = std::make_unique<PageMaker>(doc_);
        // A batch is of many employees: the document kind and its language, and
        // at the end the sets of rules its pages were computed with.
        properties_.title = maker_->reportTemplate().title;
        properties_.subject = properties_.title;
        properties_.language = maker_->reportTemplate().language;
        writer_.setProperties(properties_);
        QString error;
        if (!writer_.open(QString::fromStdString(doc_.pdfPath), &error)) {
            std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
            return false;
        }
        return true;
    }
    // Each row is computed here, under the rules of its own month.
    bool wantsInput() const override { return true; }
    bool row(const PayRecord&, const CalcRow& row) const override { return input(row, 0); }
    bool input(const CalcRow& row, long line) const override
    {
        report::PreparedReport prepared;
        RowError refused;
        QString bookmark;
        if (!maker_->make(row, true, prepared, refused, &bookmark)) {
            failed_ = FailedRow{line, refused};
            writer_.abort();
            return false;
        }
        if (!prepared.keywords.isEmpty() && !rules_.contains(prepared.keywords))
            rules_ << prepared.keywords;
        QString error;
        for (const auto& page : prepared.pages) {
            if (!writer_.addPage(page, bookmark, &error)) {
                std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
                writer_.abort();
                return false;
            }
        }
        // Progress that cannot be told (a closed pipe) stops the run like a failed write.
        if (++count_ % 1000 == 0 && progress_ &&
            std::fprintf(stderr, "tolvo-calc: %ld pages\n", count_) < 0) {
            writer_.abort();
            return false;
        }
        return true;
    }
    void abort() const override { writer_.abort(); }
    const FailedRow* failedRow() const override { return failed_ ? &*failed_ : nullptr; }
    bool end() const override
    {
        rules_.sort();
        properties_.keywords = rules_.join(QStringLiteral(", "));
        writer_.setProperties(properties_);
        QString error;
        if (!writer_.finish(&error)) {
            std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
            return false;
        }
        if (count_ >= 1000 && progress_)
            std::fprintf(stderr, "tolvo-calc: %ld pages written\n", count_);
        return true;
    }

private:
    const DocumentOptions& doc_;
    const bool progress_;
    mutable std::unique_ptr<PageMaker> maker_;
    mutable report::PdfBatchWriter writer_;
    mutable report::PdfProperties properties_;
    mutable QStringList rules_;  // "rules from 2027-01", once each
    mutable long count_ = 0;
    mutable std::optional<FailedRow> failed_;
};

}  // namespace

std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string&)
{
    if (doc.pdfPath.empty()) return MakeCsvSink();
    return std::make_unique<PdfSink>(doc);
}

int RunSingleDocument(const DocumentOptions& doc, const CalcRow& row)
{
    IgnoreBrokenPipes();
    EnsureGuiApplication();
    PageMaker maker(doc);
    report::PreparedReport prepared;
    RowError refused;
    if (!maker.make(row, false, prepared, refused)) {
        std::fprintf(stderr, "tolvo-calc: %s\n", refused.message.c_str());
        return kExitBadInput;
    }
    QString error;
    if (!doc.printer.empty()) {
        // As the preview's print button does, with the queue in place of the dialog's choice.
        const QPrinterInfo queue = QPrinterInfo::printerInfo(QString::fromStdString(doc.printer));
        if (queue.isNull()) {
            std::fprintf(stderr, "tolvo-calc: no printer queue '%s'\n", doc.printer.c_str());
            return 1;
        }
        QPrinter printer(queue, QPrinter::HighResolution);
        if (!report::PrintReport(printer, prepared, &error)) {
            std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (!report::exportPdf(prepared, QString::fromStdString(doc.pdfPath), &error)) {
        std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

int ArrearsPdf(const DocumentOptions& doc, const std::vector<report::ArrearsStatement>& statements)
{
    IgnoreBrokenPipes();
    EnsureGuiApplication();
    QString error;
    if (!report::WriteArrearsPdf(QString::fromStdString(doc.pdfPath), statements, &error)) {
        std::fprintf(stderr, "tolvo-calc: %s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}

namespace {

// A writer's run with the process made ready for it; its error as UTF-8.
template <class Write>
bool WritePdf(const Write& write, std::string& error)
{
    IgnoreBrokenPipes();
    EnsureGuiApplication();
    QString why;
    if (write(&why)) return true;
    error = why.toStdString();
    return false;
}

}  // namespace

bool JournalPdf(const DocumentOptions& doc, const report::LedgerHeading& heading,
                const report::LedgerFeed& feed, std::string& error)
{
    return WritePdf(
        [&](QString* why) {
            return report::WriteLedgerPdf(QString::fromStdString(doc.pdfPath), heading, feed, why);
        },
        error);
}

bool WithholdingsPdf(const DocumentOptions& doc, const report::Withholdings& w, std::string& error)
{
    return WritePdf(
        [&](QString* why) {
            return report::WriteWithholdingsPdf(QString::fromStdString(doc.pdfPath), w, why);
        },
        error);
}

bool YearPdf(const DocumentOptions& doc, const report::ClosedMonths& closed,
             const report::YearFeed& feed, std::string& error)
{
    return WritePdf(
        [&](QString* why) {
            return report::WriteYearPdf(QString::fromStdString(doc.pdfPath), closed, feed, why);
        },
        error);
}

}  // namespace tolvo::calc
