// Build without the window toolkit: no PDF documents.
#include <cstdio>

#include "documents.h"

namespace tolvo::calc {

// Without PDF support, a batch with no PDF path still gets the CSV sink. A PDF path gives null
// with `error` filled, and the caller prints that error.
std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string& error)
{
    if (!doc.pdfPath.empty()) {
        error = "this build of tolvo-calc has no PDF documents";
        return nullptr;
    }
    return MakeCsvSink();
}

// The options and the row are ignored: it prints the refusal and exits with status 64.
int RunSingleDocument(const DocumentOptions&, const CalcRow&)
{
    std::fprintf(stderr, "tolvo-calc: this build of tolvo-calc has no PDF documents\n");
    return 64;
}

namespace {
// Shared by the three writers below: it fills `error` with the refusal and reports failure.
bool NoPdf(std::string& error)
{
    error = "this build of tolvo-calc has no PDF documents";
    return false;
}
}  // namespace

bool JournalPdf(const DocumentOptions&, const report::LedgerHeading&, const report::LedgerFeed&,
                std::string& error)
{
    return NoPdf(error);
}

bool WithholdingsPdf(const DocumentOptions&, const report::Withholdings&, std::string& error)
{
    return NoPdf(error);
}

bool YearPdf(const DocumentOptions&, const report::ClosedMonths&, const report::YearFeed&,
             std::string& error)
{
    return NoPdf(error);
}

// Goes through RunSingleDocument, so an arrears PDF gets the same message and status 64.
int ArrearsPdf(const DocumentOptions& doc, const std::vector<report::ArrearsStatement>&)
{
    return RunSingleDocument(doc, CalcRow{});
}

}  // namespace tolvo::calc
