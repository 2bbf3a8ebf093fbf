// The office's CSV files: the records of an import read under their header
// line, and the fields and amounts of the CSVs it writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "calc_row.h"
#include "csv_reader.h"
#include "exact.h"

namespace tolvo::office {

// A line an import refused, as the calculator names a bad row.
struct RefusedLine {
    long line = 0;
    calc::RowError error;
};

// Reads `reader` to its end, blank lines skipped: the header line's fields
// to `header`, which returns false to refuse the file (having listed why),
// then each later line to `record`. A line without as many fields as the
// header is listed as refused; a text that is not CSV, or a file without a
// header line, is listed and ends the reading. False, with `error` naming
// `source` and the system's cause, only when the file cannot be read.
using CsvFields = std::vector<std::string_view>;
bool ReadCsvRecords(calc::CsvReader& reader, const std::string& source,
                    const std::function<bool(const CsvFields&)>& header,
                    const std::function<void(const CsvFields&)>& record,
                    std::vector<RefusedLine>& refused, std::string& error);

// A CSV field, quoted when it holds a separator, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view text);

// "-12.50": an amount to the cent, with more decimals only if it has them.
std::string AmountText(Money m);

}  // namespace tolvo::office
