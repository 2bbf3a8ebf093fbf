// Where computed rows go (CSV lines or document pages), and the options of the
// document modes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "calc_row.h"

namespace tolvo::calc {

#define DOCUMENT_USAGE                                                                          \
    "  tolvo-calc --values monthly|annual --corps N --job N [situation flags]\n"              \
    "             [--name TEXT] [--employer TEXT] [--bonus yes|no]\n"                         \
    "                                     the documents' named values as a JSON array\n"      \
    "  tolvo-calc --pdf OUT.pdf --document monthly|annual --corps N --job N [situation]\n"    \
    "             [--month TEXT] [--year TEXT] [--name TEXT] [--employer TEXT] [--bonus yes|no]\n" \
    "                                     the pay slip or annual statement as a PDF\n"        \
    "  tolvo-calc --printer QUEUE --document monthly|annual --corps N --job N [...]\n"     \
    "                                     the same printed on a queue, as the preview prints\n" \
    "  tolvo-calc --csv IN.csv --pdf OUT.pdf --document monthly|annual\n"                    \
    "                                     one page per row; optional columns name, employer,\n" \
    "                                     month, year, bonus (yes|no)\n"

struct DocumentOptions {
    std::string values;    // "monthly" or "annual" for --values
    std::string pdfPath;   // --pdf
    std::string printer;   // --printer
    std::string document;  // --document
    std::string month, year, name, employer;
    bool bonus = false;
    std::string error;

    // 1 when the flag is a document flag and was taken, 0 when it is not one, -1 on a bad value.
    int take(std::string_view flag, std::string_view value);
    bool active() const { return !values.empty() || !pdfPath.empty() || !printer.empty(); }
    // Checks the combination once every flag is read; false with `error` filled.
    bool check(bool batch);
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual bool begin() const = 0;
    virtual bool row(const TPayState& state, const CalcRow& row) const = 0;
    virtual void abort() const = 0;  // a bad row: keep what is whole, drop what is not
    virtual bool end() const = 0;
};

std::unique_ptr<RowSink> MakeCsvSink();
std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string& error);
int RunSingleDocument(const DocumentOptions& doc, const TPayState& state, const CalcRow& row);

// The named values of the chosen document as a JSON array, on stdout.
int PrintValues(const DocumentOptions& doc, const TPayState& state, const CalcRow& row);

}  // namespace tolvo::calc
