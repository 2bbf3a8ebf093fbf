/*
 * Finds the first negative figure among income tax, absence deduction and net pay, checked in that
 * order, and turns it into a PayError that names it. UnsoundFigures calls it only after its
 * sign-bit test fails.
 */
#include "sound_figures.h"

#include "figures.h"
#include "shortest.h"

namespace tolvo {

std::optional<PayError> NegativeFigure(Money incomeTax, Money absenceDeduction, Money netPay)
{
    const struct {
        Figure figure;
        Money value;
    } checked[] = {
        {Figure::IncomeTax, incomeTax},
        {Figure::AbsenceDeduction, absenceDeduction},
        {Figure::NetPay, netPay},
    };
    for (const auto& [figure, value] : checked) {
        // Zero passes, and only a value below a default-constructed Money is refused.
        if (value >= Money{}) continue;
        PayError e;
        e.field = std::string(InfoOf(figure).name);
        AppendShortest(e.value, value);
        e.message =
            e.field + " would be negative: the rules in force give no pay for this situation";
        return e;
    }
    return std::nullopt;
}

}  // namespace tolvo
