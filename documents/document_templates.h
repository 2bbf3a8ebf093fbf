// Where each document's template is: in the program's resources, built with
// tolvo_document_templates.
#pragma once

#include <QString>

#include "situation.h"

namespace tolvo::report {

// Paths in Qt's resource system, marked by the leading ":/"; they are plain ASCII, so
// QString::fromLatin1 takes them as they stand.
inline constexpr char kSlipTemplate[] = ":/reports/templates/slip.json";
inline constexpr char kStatementTemplate[] = ":/reports/templates/statement.json";
inline constexpr char kArrearsTemplate[] = ":/reports/templates/arrears.json";
inline constexpr char kLedgerTemplate[] = ":/reports/templates/ledger.json";
inline constexpr char kWithholdingsTemplate[] = ":/reports/templates/withholdings.json";
inline constexpr char kYearTemplate[] = ":/reports/templates/year.json";

// Only the annual statement has a template of its own; every other kind, the monthly slip among
// them, is filled into the slip's template.
inline QString TemplatePath(DocumentKind kind)
{
    return QString::fromLatin1(kind == DocumentKind::AnnualStatement ? kStatementTemplate
                                                                     : kSlipTemplate);
}

}  // namespace tolvo::report
