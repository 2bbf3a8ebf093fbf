// Where computed rows go (CSV lines or document pages), and the options of the
// document modes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "arrears_values.h"
#include "calc_row.h"
#include "document_request.h"
#include "ledger.h"
#include "situation.h"

namespace tolvo::calc {

#define DOCUMENT_USAGE                                                                             \
    "  tolvo-calc --values monthly|annual --corps N --job N [situation flags]\n"                   \
    "             [--name TEXT] [--employer TEXT] [--bonus yes|no]\n"                              \
    "                                     the documents' named values as a JSON array\n"           \
    "  tolvo-calc --pdf OUT.pdf --document monthly|annual --corps N --job N [situation]\n"         \
    "             [--month TEXT] [--year TEXT] [--name TEXT] [--employer TEXT] [--bonus yes|no]\n" \
    "                                     the pay slip or annual statement as a PDF\n"             \
    "  tolvo-calc --printer QUEUE --document monthly|annual --corps N --job N [...]\n"             \
    "                                     the same printed on a queue, as the preview prints\n"    \
    "  tolvo-calc --csv IN.csv --pdf OUT.pdf --document monthly|annual [--progress]\n"             \
    "                                     one page per row; optional columns name, employer,\n"    \
    "                                     month, year, bonus (yes|no); page counts on stderr\n"    \
    "                                     on a terminal or with --progress\n"

#define REGISTER_USAGE                                                                             \
    "  tolvo-calc --register FILE --import IN.csv [--delimiter ,|;]\n"                             \
    "                                     add the staff of IN.csv (the situation columns plus\n"   \
    "                                     name, employer, bonus): all rows or none; the only\n"    \
    "                                     action that makes a new register FILE\n"                 \
    "  tolvo-calc --register FILE --export OUT.csv\n"                                              \
    "                                     the staff as a CSV the import reads back\n"              \
    "  tolvo-calc --register FILE --run YYYY-MM [--absences DAYS.csv] [--close]\n"                 \
    "             [--pdf OUT --document monthly|annual]\n"                                         \
    "                                     every servant's figures for the month (a name column\n"  \
    "                                     then those of --csv-out); --absences first stores the\n" \
    "                                     month's days (columns name, days); --close stores\n"     \
    "                                     the figures as paid\n"                                   \
    "  tolvo-calc --register FILE --arrears [--pdf OUT]\n"                                         \
    "                                     name,month,paid,owed,difference of every closed month\n" \
    "                                     under the rules now in force\n"                          \
    "  tolvo-calc --register FILE --journal YYYY-MM [--pdf OUT]\n"                                 \
    "                                     a closed month's journal: a line a servant as paid\n"    \
    "  tolvo-calc --register FILE --withholdings YYYY-MM [--pdf OUT]\n"                            \
    "                                     a closed month's totals withheld, gross and net\n"       \
    "  tolvo-calc --register FILE --year-totals YYYY [--pdf OUT]\n"                                \
    "                                     each servant's closed months of the year and totals\n"

struct DocumentOptions {
    std::string values;  // "monthly" or "annual" for --values
    std::string pdfPath;  // --pdf
    std::string printer;  // --printer
    std::string document;  // --document
    std::string month, year, name, employer;
    bool bonus = false;
    bool bonusGiven = false;
    bool progress = false;  // --progress: page counts even when stderr is not a terminal
    // Where each document takes the set of rules in force in its own month
    // from; none when --date fixes the month.
    const RuleBook* book = nullptr;
    char** commandLine = nullptr;  // handed on whole to the renderer
    std::string error;

    bool active() const { return !values.empty() || !pdfPath.empty() || !printer.empty(); }
    // Checks the combination once every flag is read; false with `error` filled.
    bool check(bool batch);
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual bool begin() const = 0;
    virtual bool row(const PayRecord& state, const CalcRow& row) const = 0;
    // Where the next row may be computed for row() to take without a copy, if anywhere.
    virtual PayRecord* nextState() const { return nullptr; }
    virtual void abort() const = 0;  // a bad row: keep what is whole, drop what is not
    virtual bool end() const = 0;

    // A sink that can compute rows on its own thread, when that keeps both
    // threads busy, takes the next checked row uncomputed while wantsInput().
    // A row it then finds bad stops it after the rows before it (row() and
    // input() return false); failedRow() names it once abort() or end() has
    // returned.
    virtual bool wantsInput() const { return false; }
    virtual bool input(const CalcRow&, long /*line*/) const { return false; }
    struct FailedRow {
        long line;
        RowError error;
    };
    virtual const FailedRow* failedRow() const { return nullptr; }
};

std::unique_ptr<RowSink> MakeCsvSink();
// The sink of a batch run: CSV figures, or PDF pages. A build that draws no
// documents itself hands a PDF run to the renderer here (returns only on failure).
std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string& error);
int RunSingleDocument(const DocumentOptions& doc, const CalcRow& row);
// The arrears statements into the PDF of --pdf; 0, or the exit status with its line.
int ArrearsPdf(const DocumentOptions& doc, const std::vector<report::ArrearsStatement>& statements);

// The office's month and year documents into the PDF of --pdf; false with
// `error` (the feed's own, or the writer's).
bool JournalPdf(const DocumentOptions& doc, const report::LedgerHeading& heading,
                const report::LedgerFeed& feed, std::string& error);
bool WithholdingsPdf(const DocumentOptions& doc, const report::Withholdings& w, std::string& error);
bool YearPdf(const DocumentOptions& doc, const report::ClosedMonths& closed,
             const report::YearFeed& feed, std::string& error);

// Writes `text` on stdout and flushes it; 0, or 1 with the cause on stderr.
int WriteOutput(std::string_view text);

DocumentKind KindOf(std::string_view document);
// The document kind of the options (--values or --document).
DocumentKind KindOf(const DocumentOptions& doc);

// The request of a checked row, computed with the set of rules of the
// document's month (or the row's own set with --date), and the document's texts
// from the flags; with `rowColumns`, the row's own columns win.
report::DocumentRequest RequestOf(const DocumentOptions& doc, const CalcRow& row, bool rowColumns);
// A refused document as the calculator tells it: its field, value and message.
RowError ErrorOf(const report::DocumentRefusal& refusal);

// The named values of the chosen document as a JSON array, on stdout.
int PrintValues(const DocumentOptions& doc, const CalcRow& row);

}  // namespace tolvo::calc
