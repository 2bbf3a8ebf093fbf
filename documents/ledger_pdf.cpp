/*
 * Writes the journal, withholdings and servants'-year PDFs by filling a Report from a template and
 * handing its prepared pages to a PdfBatchWriter. PdfRun holds the two together: construct it,
 * open, then fill values and call addPages as often as needed, and finally finish, or abort after
 * any failure. The journal and year writers pull their lines from a feed, and Fed lets them tell a
 * feed's own read error from a take that stopped the feed, whose error the take has already set.
 */
#include "ledger_pdf.h"

#include <memory>

#include "document_templates.h"
#include "render.h"
#include "report.h"

namespace tolvo::report {

namespace {

// One set of number settings serves both the report and every Fill call, so all amounts are
// formatted alike.
const NumberSettings kPoint{".", ","};

// A report of `templatePath` over a PDF being written, with the document's
// properties; `name` and `when` complete its title.
class PdfRun {
public:
    PdfRun(const char* templatePath, const std::string& when, const std::string& author)
        : report(QString::fromLatin1(templatePath))
    {
        report.setNumberSettings(kPoint);
        properties_.title = report.reportTemplate().title;
        if (!when.empty())
            properties_.title += QStringLiteral(" - ") + QString::fromStdString(when);
        properties_.subject = report.reportTemplate().title;
        properties_.author = QString::fromStdString(author);
        properties_.language = report.reportTemplate().language;
        writer_.setProperties(properties_);
    }
    bool open(const QString& path, QString* error) { return writer_.open(path, error); }
    // The report's pages as its values now stand.
    bool addPages(QString* error, const QString& bookmark = {})
    {
        bool first = true;
        // Each call prepares the report again from the values it holds at that moment. The
        // bookmark, when given, goes only on the first page of the batch.
        for (const PreparedPage& p : report.prepare({}).pages) {
            const bool added = first && !bookmark.isEmpty() ? writer_.addPage(p, bookmark, error)
                                                            : writer_.addPage(p, error);
            first = false;
            if (!added) return false;
        }
        return true;
    }
    bool finish(QString* error) { return writer_.finish(error); }
    void abort() { writer_.abort(); }

    Report report;

private:
    PdfBatchWriter writer_;
    PdfProperties properties_;
};

// Runs `feed` with `take`, telling a feed that failed from a take that
// stopped it: false with `error` set to the feed's cause, or left as `take` left it.
template <class Feed, class Take>
bool Fed(const Feed& feed, const Take& take, bool& taken, QString* error)
{
    // taken stays true unless a take refuses. So when the feed fails with taken still true, the
    // failure is the feed's own and its reason goes into error; otherwise the error is left as the
    // take set it.
    taken = true;
    std::string why;
    if (feed(take, why)) return true;
    if (taken && error) *error = QString::fromStdString(why);
    return false;
}

}  // namespace

bool WriteLedgerPdf(const QString& path, const LedgerHeading& heading, const LedgerFeed& feed,
                    QString* error, const KeepGoing& keepGoing)
{
    PdfRun run(kLedgerTemplate, heading.month.text(), heading.employer);
    if (!run.open(path, error)) return false;
    std::int64_t done = 0;
    // Before each page, keepGoing is asked with the lines done so far; a stop clears error, so a
    // stopped run reports an empty error.
    LedgerPager pager([&](const LedgerPage& page) {
        if (keepGoing && !keepGoing(done)) {
            if (error) error->clear();
            return false;
        }
        done += std::int64_t(page.lines.size());
        FillLedgerValues(run.report, heading, page, kPoint);
        return run.addPages(error);
    });
    bool taken = true;
    const bool fed = Fed(
        feed,
        [&](const LedgerLine& line) {
            // Recording add's result lets Fed tell this stop from a read failure.
            taken = pager.add(line);
            return taken;
        },
        taken, error);
    // When the feed failed, finish is never called; either failure aborts the writer.
    if (!fed || !pager.finish()) {
        run.abort();
        return false;
    }
    return run.finish(error);
}

bool WriteWithholdingsPdf(const QString& path, const Withholdings& w, QString* error)
{
    PdfRun run(kWithholdingsTemplate, w.month.text(), w.employer);
    if (!run.open(path, error)) return false;
    FillWithholdingsValues(run.report, w, kPoint);
    if (!run.addPages(error)) {
        run.abort();
        return false;
    }
    return run.finish(error);
}

bool WriteYearPdf(const QString& path, const ClosedMonths& closed, const YearFeed& feed,
                  QString* error, const KeepGoing& keepGoing)
{
    std::int64_t done = 0;
    // The run is made with the first servant, because the title needs the year, which only the
    // feed supplies.
    std::unique_ptr<PdfRun> run;
    bool taken = true;
    auto take = [&](const ServantYear& s) {
        if (!run) {
            // Every servant of a feed shares the year.
            run = std::make_unique<PdfRun>(kYearTemplate, std::to_string(s.year), "");
            // The assignment both records the refusal for Fed and returns false.
            if (!run->open(path, error)) return taken = false;
        }
        if (keepGoing && !keepGoing(done)) {
            if (error) error->clear();
            return taken = false;
        }
        ++done;
        FillYearValues(run->report, s, closed, kPoint);
        // Each servant's pages begin with a bookmark named after the servant.
        return taken = run->addPages(error, QString::fromStdString(s.name));
    };
    const bool fed = Fed(feed, take, taken, error);
    if (!fed) {
        if (run) run->abort();
        return false;
    }
    // A feed that gave no servant opened no file, so there is nothing to abort; the error alone
    // reports it.
    if (!run) {
        if (error) *error = QStringLiteral("no servant was paid in a closed month of the year");
        return false;
    }
    return run->finish(error);
}

}  // namespace tolvo::report
