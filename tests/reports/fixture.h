// Named values of a filled pay slip and annual statement, and helpers.
#pragma once

#include <QString>

#include "report.h"

namespace tolvo::report::test {

// Point as decimal separator, comma for grouping.
NumberSettings PointSettings();

// A teacher's month with prior experience, both supplements and 3 days of absence.
void FillMonth(ValueSink& r);
// The yearly values of the statement, after FillMonth.
void FillYear(ValueSink& r);

// The item of that name on the first page; fails the test when missing.
const PreparedItem& Item(const PreparedReport& report, const QString& name);

}  // namespace tolvo::report::test
