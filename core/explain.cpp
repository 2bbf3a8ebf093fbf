/*
 * Turns the figures a pay run records into text. ExplainPay runs ComputePay with an Explanation to
 * fill. ExplanationLine writes one figure with each operand's value placed after its name.
 * ExplanationText and ExplanationJson render the recorded figures in order, taking names and
 * captions from the figure table.
 */
#include "explain.h"

#include <cstdio>

#include "json_value.h"
#include "pay.h"

namespace tolvo {

namespace {

// Brackets count as name characters, so an indexed name such as "IndexPoints[8][0]" is read as one
// word and can match its operand.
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
        // A character outside any name, such as a space, an operator or a parenthesis, is copied
        // as it is.
        if (j == i) {
            out.push_back(t[i++]);
            continue;
        }
        const std::string_view word(t.data() + i, j - i);
        out += word;
        // Only the first operand with exactly this name adds its value. A word with no operand,
        // such as the literal "100" or "TruncateToCents", stays bare.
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

bool ExplainPay(const PayInputs& in, PayRecord& state, const RuleSet& rules, Explanation& out)
{
    out.figures.clear();
    if (ComputePay(in, state, rules, &out).outcome != RunOutcome::Computed) {
        // Cleared again, so a run that stops part way leaves behind none of the figures it had
        // already recorded.
        out.figures.clear();
        return false;
    }
    return true;
}

std::string ExplanationLine(const ExplainedFigure& f)
{
    std::string out(InfoOf(f.figure).name);
    out += " = ";
    out += WithValues(f);
    out += " = ";
    // A figure with no value text prints as "-".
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
        // Every object but the last is followed by a comma, which keeps the array valid JSON.
        out += i + 1 < e.figures.size() ? "},\n" : "}\n";
    }
    out += "]\n";
    return out;
}

}  // namespace tolvo
