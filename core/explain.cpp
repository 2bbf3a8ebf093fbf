#include "explain.h"

#include <cstdio>

#include "json_value.h"
#include "pay.h"

namespace tolvo {

namespace {

bool NameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '[' || c == ']';
}

// The formula with each operand's value after its name:
// "TruncateToCents(GrossSalary 36696.75 x 9 / 100)".
std::string WithValues(const ExplainedFigure& f)
{
    std::string out;
    const std::string& t = f.formula;
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t j = i;
        while (j < t.size() && NameChar(t[j])) ++j;
        if (j == i) {
            out.push_back(t[i++]);
            continue;
        }
        const std::string_view word(t.data() + i, j - i);
        out += word;
        for (const Operand& op : f.operands)
            if (op.name == word) {
                out += ' ';
                out += op.value;
                break;
            }
        i = j;
    }
    return out;
}

}  // namespace

bool ExplainPay(const PayInputs& in, TPayState& state, const RuleSet& rules, Explanation& out)
{
    out.figures.clear();
    if (ComputePay(in, state, rules, &out).outcome != RunOutcome::Computed) {
        out.figures.clear();
        return false;
    }
    char buf[64];
    auto text = [&buf](char* end) { return std::string(buf, end); };
    out.figures.push_back(
        {Figure::NetPay,
         "NetBeforeFamily + SingleSalaryAllowance + ChildrenAllowance - "
         "AbsenceDeduction",
         {{"NetBeforeFamily", text(WriteShortest(buf, state.NetBeforeFamily))},
          {"SingleSalaryAllowance", text(WriteShortest(buf, state.SingleSalaryAllowance))},
          {"ChildrenAllowance", text(WriteShortest(buf, state.ChildrenAllowance))},
          {"AbsenceDeduction", text(WriteShortest(buf, state.AbsenceDeduction))}},
         text(WriteShortest(buf, state.NetPay))});
    if (!in.markTyped) {
        out.figures.push_back({Figure::PerformanceRate, "0 (no mark typed)", {}, "0"});
        out.figures.push_back({Figure::PerformanceBonusEstimate, "none (no mark typed)", {}, ""});
        return true;
    }
    const std::string mark = text(WriteMarkText(buf, state.PerformanceRate));
    const std::string ceiling = std::to_string(state.PerformanceCeiling);
    out.figures.push_back({Figure::PerformanceRate, "the mark typed", {}, mark});
    const std::string estimate = text(WriteEstimateText(buf, state.PerformanceBonusEstimate));
    if (MarkAboveCeiling(state)) {
        out.figures.push_back(
            {Figure::PerformanceBonusEstimate,
             std::string(kOverCeilingMarker) + " (PerformanceRate above PerformanceCeiling)",
             {{"PerformanceRate", mark}, {"PerformanceCeiling", ceiling}},
             estimate});
        return true;
    }
    out.figures.push_back(
        {Figure::PerformanceBonusEstimate,
         "(90 - AbsenceDays) x ((BaseSalary + EchelonAmount + PriorExperienceAllowance) x "
         "PerformanceCeiling / 100 x " +
             std::to_string(rules.performanceMonths) + " x " + rules.performanceFactor.text() +
             " x PerformanceRate / PerformanceCeiling) / 90",
         {{"AbsenceDays", std::to_string(in.absence)},
          {"BaseSalary", text(WriteShortest(buf, state.BaseSalary))},
          {"EchelonAmount", text(WriteShortest(buf, state.EchelonAmount))},
          {"PriorExperienceAllowance", text(WriteShortest(buf, state.PriorExperienceAllowance))},
          {"PerformanceCeiling", ceiling},
          {"PerformanceRate", mark}},
         estimate});
    return true;
}

std::string ExplanationLine(const ExplainedFigure& f)
{
    std::string out(InfoOf(f.figure).name);
    out += " = ";
    out += WithValues(f);
    out += " = ";
    out += f.value.empty() ? "-" : f.value;
    return out;
}

std::string ExplanationText(const Explanation& e)
{
    std::string out;
    for (const ExplainedFigure& f : e.figures) {
        out += ExplanationLine(f);
        out += "   ";
        out += InfoOf(f.figure).caption;
        out += '\n';
    }
    return out;
}

std::string ExplanationJson(const Explanation& e)
{
    std::string out = "[\n";
    for (std::size_t i = 0; i < e.figures.size(); ++i) {
        const ExplainedFigure& f = e.figures[i];
        const FigureInfo& info = InfoOf(f.figure);
        out += "  {\"name\": ";
        json::AppendString(out, info.name);
        out += ", \"caption\": ";
        json::AppendString(out, info.caption);
        out += ", \"formula\": ";
        json::AppendString(out, f.formula);
        out += ", \"operands\": [";
        for (std::size_t k = 0; k < f.operands.size(); ++k) {
            out += k ? ", {\"name\": " : "{\"name\": ";
            json::AppendString(out, f.operands[k].name);
            out += ", \"value\": ";
            json::AppendString(out, f.operands[k].value);
            out += '}';
        }
        out += "], \"value\": ";
        json::AppendString(out, f.value);
        out += i + 1 < e.figures.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
}

}  // namespace tolvo
