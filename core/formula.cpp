#include "formula.h"

#include "shortest.h"

namespace tolvo::formula {

// The texts the calculator prints for each kind of figure, so an explained
// value reads as its CSV cell.
std::string ValueText(Money m)
{
    std::string s;
    AppendShortest(s, m);
    return s;
}

std::string ValueText(const Decimal& mark)
{
    char buf[32];
    return {buf, WriteMarkText(buf, mark)};
}

std::string ValueText(const QuarterEstimate& e)
{
    char buf[32];
    return {buf, WriteEstimateText(buf, e)};
}

std::string Indexed(std::string name, int i, int j)
{
    if (i < 0) return name;
    name += "[" + std::to_string(i) + "]";
    if (j >= 0) name += "[" + std::to_string(j) + "]";
    return name;
}

}  // namespace tolvo::formula
