// Build without the document modes (no window toolkit).
#include "documents.h"

namespace tolvo::calc {

std::unique_ptr<RowSink> MakeCsvSink();

std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions&, std::string&) { return MakeCsvSink(); }

int RunSingleDocument(const DocumentOptions&, const TPayState&, const CalcRow&) { return 1; }

}  // namespace tolvo::calc
