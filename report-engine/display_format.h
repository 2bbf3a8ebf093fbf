// Cell texts: "[name]" references replaced by their values, each passed
// through the cell's display format.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "format.h"
#include "value_sink.h"

namespace tolvo::report {

enum class DisplayFormat {
    None,
    Number2,  // "%2.2n": a value that reads as a number prints with two decimals and digit grouping
};

// The user's number settings: decimal point and digit grouping of the system
// locale; digits are always 0 to 9.
NumberSettings SystemNumberSettings();

// The text of a value as it is (an integer in decimal digits).
QString ValueText(const Value& v);

// One value through a display format; anything that does not read as a number
// under `ns` prints unchanged.
QString FormatValue(const Value& v, DisplayFormat format, const NumberSettings& ns);

// Resolves the inside of a "[...]" reference ("sb", "combobox1.text"); nullopt
// for an unknown reference, which prints as nothing.
using ReferenceLookup = std::function<std::optional<Value>(QStringView reference)>;

// Replaces every "[reference]" of `text`; the rest prints as written. A bracket
// that does not hold a reference (a name of letters, digits, '_' and '.') stays.
QString ExpandText(const QString& text, DisplayFormat format, const ReferenceLookup& lookup,
                   const NumberSettings& ns);

}  // namespace tolvo::report
