// The month's journal, the withholdings and the servants' years into PDF
// files, for the register's window and the calculator alike.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "ledger.h"

namespace tolvo::report {

// Asked before each page with the lines (or servants) done: false stops the
// run, leaving no file (the error then empty).
using KeepGoing = std::function<bool(std::int64_t done)>;

// Every line `feed` gives, a page at a time, into the PDF at `path`, which
// appears only once whole. False with `error`: the writer's, or the feed's
// when the lines could not be read.
bool WriteLedgerPdf(const QString& path, const LedgerHeading& heading, const LedgerFeed& feed,
                    QString* error, const KeepGoing& keepGoing = nullptr);
bool WriteWithholdingsPdf(const QString& path, const Withholdings& w, QString* error);
// A page a servant of the year, the months not closed named on each.
bool WriteYearPdf(const QString& path, const ClosedMonths& closed, const YearFeed& feed,
                  QString* error, const KeepGoing& keepGoing = nullptr);

}  // namespace tolvo::report
