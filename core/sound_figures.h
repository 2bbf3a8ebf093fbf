// The last check of a computation, whatever the rules: figures that cannot be
// pay are refused rather than shown, printed or written.
#pragma once

#include <optional>

#include "pay.h"

namespace tolvo {

// An error naming the figure when the net pay, the income tax or the absence
// deduction of a computation is negative; none when its record can be shown.
std::optional<PayError> UnsoundFigures(Money incomeTax, Money absenceDeduction, Money netPay);

}  // namespace tolvo
