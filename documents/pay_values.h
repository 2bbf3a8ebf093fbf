// The named values that carry a computed pay into the two documents.
#pragma once

#include <cstddef>
#include <string>

#include "format.h"
#include "pay.h"
#include "situation.h"
#include "value_sink.h"

namespace tolvo::report {

// The most characters of the employee's name and of the employer: what the
// pay-slip dialog's boxes take, and what fits the documents' lines.
inline constexpr std::size_t kFieldCharacters = 60;

// A document's own fields: the pay-slip dialog's, or the calculator's flags and columns.
struct DocumentFields {
    std::string employer;  // Edit3
    std::string name;  // Edit1
    bool bonus = false;  // ElCheckBox1 ("حساب المردودية")
    std::string month, year;  // the answers of the report's month or year page
};

// A mark text that did not read.
struct ConversionError {
    std::string message;  // "'x' is not a valid floating point value"
};

// One document's named values into `sink`, in the order they are set, from the
// situation's typed inputs and its computed state: the monthly slip's list
// (`SetMonthValues`), or the annual statement's form of it followed by the
// yearly list (`SetYearValues`). The one way the window, the calculator and the
// tests fill a document. Returns false, with `error` filled, when the monthly
// slip is asked for with a mark the situation refused (the values set so far stay).
bool FillDocument(ValueSink& sink, DocumentKind kind, const Situation& s, const DocumentFields& f,
                  const TPayState& st, const NumberSettings& ns, ConversionError* error = nullptr);

}  // namespace tolvo::report
