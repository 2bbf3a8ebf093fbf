// The named values that carry a computed pay into the two documents.
#pragma once

#include <string>

#include "document_request.h"
#include "format.h"
#include "pay.h"
#include "situation.h"
#include "value_sink.h"

namespace tolvo::report {

// One document's named values into `sink`, in the order they are set, from a
// request that CheckRequest accepted and the pay it computed: the monthly
// slip's list (`SetMonthValues`), or the annual statement's form of it followed
// by the yearly list (`SetYearValues`).
void FillValues(ValueSink& sink, const DocumentRequest& request, const PayRecord& st,
                const NumberSettings& ns);

}  // namespace tolvo::report
