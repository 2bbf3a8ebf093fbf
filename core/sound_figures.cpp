#include "sound_figures.h"

#include "figures.h"

namespace tolvo {

std::optional<PayError> UnsoundFigures(const TPayState& state)
{
    const struct {
        Figure figure;
        Money value;
    } checked[] = {
        {Figure::IncomeTax, Exactly(state.IncomeTax)},
        {Figure::AbsenceDeduction, Exactly(state.AbsenceDeduction)},
        {Figure::NetPay, NetPayExact(state)},
    };
    for (const auto& [figure, value] : checked) {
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
