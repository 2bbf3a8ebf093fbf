// The named values that carry a computed pay into the two documents, and the
// issuing of a document from a request.
#pragma once

#include <optional>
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

// Fills a checked request's document as IssueDocument does, with `request`'s
// texts and month, without computing the pay again.
void FillDocument(ValueSink& sink, const DocumentRequest& request, const CheckedRequest& checked,
                  const NumberSettings& ns);

// Checks the request, then fills its document's named values into `sink`, in
// the order they are set, the set of rules last ("rules", for the file's
// keywords). Nothing is set when the request is refused.
std::optional<DocumentRefusal> IssueDocument(ValueSink& sink, const DocumentRequest& request,
                                             const NumberSettings& ns);

}  // namespace tolvo::report
