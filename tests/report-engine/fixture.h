// Named values of a filled pay slip and annual statement, and helpers.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

#include "document_templates.h"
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

// "Slip" or "Statement": the name of a test run on either document.
std::string DocumentName(const ::testing::TestParamInfo<DocumentKind>& info);

}  // namespace tolvo::report::test
