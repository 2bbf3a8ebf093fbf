// Amount texts, rounded half away from zero on the exact figure.
#pragma once

#include <string>
#include <string_view>

#include "exact.h"

namespace tolvo {

// The user's number settings; digits are always 0 to 9.
struct NumberSettings {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
};

// Pattern "### #00.00": two decimals, at least two integer digits, a blank before
// the last three integer digits: 45678.9 -> "45 678.90", 5 -> "05.00".
std::string FormatMainAmount(const Exact& v, const NumberSettings& ns);

// Pattern "00.00": two decimals, at least two integer digits, no grouping:
// 0 -> "00.00", 1234.567 -> "1234.57".
std::string FormatAmountText(const Exact& v, const NumberSettings& ns);

// Two decimals with digit grouping every three digits ("%2.2n"): 12345.5 -> "12,345.50".
std::string FormatGroupedNumber(const Exact& v, const NumberSettings& ns);

// Reads a number written with the settings' decimal separator (optional sign,
// digits, optional fraction; no digit grouping).
// False when the text is not such a number.
bool ParseNumber(const std::string& text, const NumberSettings& ns, Exact& out);

// Reads the performance mark under the user's settings: digits and at most one
// decimal separator, whatever its length in UTF-8 ("12٫5" where it is "٫"); any
// other point or comma is refused. The one reading for the window and the documents.
bool ParseMark(std::string_view text, const NumberSettings& ns, Decimal& out);

}  // namespace tolvo
