// The arrears statements into one PDF file, for the register's window and the
// calculator alike.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "arrears_values.h"

namespace tolvo::report {

// Every statement, its pages one after another, into the PDF at `path`: the
// file appears only once whole. `keepGoing`, asked before each statement with
// the number done, stops the run (no file) when it returns false. False with
// `error` (empty when stopped) otherwise.
bool WriteArrearsPdf(const QString& path, const std::vector<ArrearsStatement>& statements,
                     QString* error,
                     const std::function<bool(std::size_t done)>& keepGoing = nullptr);

}  // namespace tolvo::report
