// The last check of a computation, whatever the rules: figures that cannot be
// pay are refused rather than shown, printed or written.
#pragma once

#include <optional>

#include "pay.h"

namespace tolvo {

// The full check, out of line: a negative figure is rare.
std::optional<PayError> NegativeFigure(Money incomeTax, Money absenceDeduction, Money netPay);

// An error naming the figure when the net pay, the income tax or the absence
// deduction of a computation is negative; none when its record can be shown.
inline std::optional<PayError> UnsoundFigures(Money incomeTax, Money absenceDeduction, Money netPay)
{
    if ((incomeTax.raw() | absenceDeduction.raw() | netPay.raw()) >= 0) [[likely]]
        return std::nullopt;  // no sign bit among the three
    return NegativeFigure(incomeTax, absenceDeduction, netPay);
}

}  // namespace tolvo
