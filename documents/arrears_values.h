// The arrears statement of one servant: each closed month's net as paid and as
// owed under the rules now in force, one line a month, and the totals.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exact.h"
#include "format.h"
#include "rules.h"
#include "value_sink.h"

namespace tolvo::report {

struct ArrearsMonth {
    YearMonth month;
    Money paid, owed;
};

struct ArrearsStatement {
    std::string name, employer;
    std::vector<ArrearsMonth> months;  // in order
};

// The template's resource, and the month lines one page holds.
inline constexpr std::size_t kArrearsRows = 24;

// Pages of the statement: its months kArrearsRows to a page, at least one.
std::size_t ArrearsPages(const ArrearsStatement& statement);

// The named values of page `page` (from 0) into `sink`: its month lines, the
// lines it leaves empty, and on the last page the totals of the whole statement.
void FillArrearsValues(ValueSink& sink, const ArrearsStatement& statement, std::size_t page,
                       const NumberSettings& ns);

}  // namespace tolvo::report
