// Build without the window toolkit: no PDF documents.
#include <cstdio>

#include "documents.h"

namespace tolvo::calc {

std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string& error)
{
    if (!doc.pdfPath.empty()) {
        error = "this build of tolvo-calc has no PDF documents";
        return nullptr;
    }
    return MakeCsvSink();
}

int RunSingleDocument(const DocumentOptions&, const CalcRow&)
{
    std::fprintf(stderr, "tolvo-calc: this build of tolvo-calc has no PDF documents\n");
    return 64;
}

int ArrearsPdf(const DocumentOptions& doc, const std::vector<report::ArrearsStatement>&)
{
    return RunSingleDocument(doc, CalcRow{});
}

}  // namespace tolvo::calc
