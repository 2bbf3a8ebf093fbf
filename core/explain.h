// How each figure of a run was reached: its formula as the rules write it, the
// values that entered it and its result, recorded by the computation itself.
#pragma once

#include <string>
#include <vector>

#include "figures.h"

namespace tolvo {

struct Operand {
    std::string name;
    std::string value;  // the shortest decimal text, as the calculator prints figures
};

struct ExplainedFigure {
    Figure figure;
    std::string formula;
    std::vector<Operand> operands;
    std::string value;  // equal to the calculator's CSV text of the figure
};

struct Explanation {
    std::vector<ExplainedFigure> figures;  // in the order they were computed
};

struct PayInputs;
struct PayRecord;
struct RuleSet;

// Computes the situation (as ComputePay) and explains every figure; false when
// the run computes nothing.
bool ExplainPay(const PayInputs& in, PayRecord& state, const RuleSet& rules, Explanation& out);

// A figure's line without its caption: "Name = formula with operands = value".
std::string ExplanationLine(const ExplainedFigure& f);
// One line per figure: "Name = formula with operands = value   caption".
std::string ExplanationText(const Explanation& e);
// [{"name", "caption", "formula", "operands": [{"name", "value"}, ...], "value"}, ...]
std::string ExplanationJson(const Explanation& e);

}  // namespace tolvo
