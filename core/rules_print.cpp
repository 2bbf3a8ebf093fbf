// The rules in the file format, laid out for a person to edit.
#include "json_value.h"
#include "rules.h"

namespace tolvo {

namespace {

// Writer builds indented JSON in out. open and close track the nesting depth, and whether the next
// member is the first in its container. key() starts every member with a comma if needed, then a
// newline and the indent.
class Writer {
public:
    // The text built so far. Lambdas in PrintSet write to it directly, and PrintRules returns it.
    std::string out;

    // Setting first_ keeps a comma off the container's first member. Depth rises only after the
    // key, so the key sits at the outer indent.
    void open(std::string_view key, char bracket)
    {
        this->key(key);
        out.push_back(bracket);
        ++depth_;
        first_ = true;
    }
    // The bracket goes on its own line at the outer indent. An empty container still prints as an
    // opening bracket, a newline, the indent and the closing bracket, which is valid JSON.
    void close(char bracket)
    {
        // Setting first_ to false afterwards gives the next sibling its leading comma.
        --depth_;
        out.push_back('\n');
        indent();
        out.push_back(bracket);
        first_ = false;
    }
    void number(std::string_view key, const RuleNumber& n)
    {
        this->key(key);
        // The number's own text goes out unquoted, so it stays a JSON number.
        out += n.text();
    }
    void integer(std::string_view key, long long v)
    {
        this->key(key);
        out += std::to_string(v);
    }
    void text(std::string_view key, std::string_view t)
    {
        this->key(key);
        json::AppendString(out, t);
    }
    void flag(std::string_view key, bool b)
    {
        this->key(key);
        out += b ? "true" : "false";
    }
    // A short list on one line.
    template <typename T, typename F>
    void row(std::string_view key, const T* items, int n, F each)
    {
        // Items are written straight into out without key(), so they get no newline or indent. For
        // example, three items give "[a, b, c]" and n of 0 gives "[]".
        this->key(key);
        out.push_back('[');
        for (int i = 0; i < n; ++i) {
            if (i) out += ", ";
            each(items[i]);
        }
        out.push_back(']');
    }

private:
    // Each level indents by two spaces, so a depth of 3 gives six spaces.
    int depth_ = 0;
    bool first_ = true;

    void indent() { out.append(std::size_t(depth_) * 2, ' '); }
    // Starts a member (key non-empty) or a list entry.
    void key(std::string_view k)
    {
        // At depth 0 nothing precedes the value, so the output starts with the bare top-level
        // brace.
        if (depth_ > 0) {
            if (!first_) out.push_back(',');
            out.push_back('\n');
            indent();
        }
        first_ = false;
        // An empty key marks a list entry or the root, which carry no name.
        if (!k.empty()) {
            json::AppendString(out, k);
            out += ": ";
        }
    }
};

const char* Name(CorpsGroup g)
{
    switch (g) {
    case CorpsGroup::Special:
        return "special";
    case CorpsGroup::Common:
        return "common";
    case CorpsGroup::Contract:
        return "contract";
    }
    // Reached only for a value outside the three listed groups, which then prints as an empty
    // string.
    return "";
}

// Writes one corps as an entry of the enclosing "corps" list. Each enum becomes a fixed word, and
// any value besides the one tested falls to the other word.
void PrintCorps(Writer& w, const CorpsRules& c)
{
    using HP = CorpsRules::HigherPost;
    w.open("", '{');
    w.integer("code", c.code);
    w.text("group", Name(c.group));
    w.text("heading", c.heading);
    w.text("job_list", c.jobList == JobList::Own ? "own" : "shared");
    w.open("jobs", '[');
    for (const JobEntry& j : c.jobs) {
        w.open("", '{');
        w.text("title", j.title);
        w.integer("category", j.category);
        w.close('}');
    }
    w.close(']');
    w.text("echelon", c.echelon == EchelonRule::Grid ? "grid" : "years_percent");
    w.integer("echelon_limit", c.echelonLimit);
    w.flag("pedagogical", c.pedagogical);
    w.flag("documentation", c.documentation);
    w.flag("guaranteed_wage", c.guaranteedWage);
    w.number("support_percent", c.supportPercent);
    w.open("qualification", '{');
    w.text("base", c.qualBase == QualificationBase::BaseEchelonPrior ? "base_echelon_prior"
                                                                     : "base_echelon");
    w.number("percent", c.qualPercentLow);
    w.number("percent_from", c.qualPercentHigh);
    w.integer("from_category", c.qualFromCategory);
    w.close('}');
    w.open("ceiling", '{');
    w.integer("percent", c.ceilingLow);
    w.integer("percent_from", c.ceilingHigh);
    w.integer("from_category", c.ceilingFromCategory);
    w.close('}');
    w.flag("cut_elements", c.cutElements);
    // Any value other than Show or Hide prints as "keep".
    w.text("higher_post", c.higherPost == HP::Show   ? "show"
                          : c.higherPost == HP::Hide ? "hide"
                                                     : "keep");
    w.open("captions", '{');
    w.text("qualification", c.qualificationCaption);
    w.text("support", c.supportCaption);
    w.close('}');
    w.close('}');
}

void PrintSet(Writer& w, const RuleSet& s)
{
    // Writes a bare number as one element of a row.
    auto number = [&w](const RuleNumber& n) { w.out += n.text(); };
    w.open("", '{');
    w.text("from", s.from.text());
    w.integer("point_value", s.pointValue);
    w.open("index_points", '[');
    // Categories run from 1 to kCategories, so index 0 of indexPoints is never printed. Each
    // category gives one row of kGridColumns points.
    for (int c = 1; c <= kCategories; ++c)
        w.row("", s.indexPoints[c], kGridColumns, [&w](int p) { w.out += std::to_string(p); });
    w.close(']');
    w.open("prior_experience_percent", '{');
    w.number("public", s.priorPublicPercent);
    w.number("other", s.priorOtherPercent);
    w.close('}');
    w.number("echelon_years_percent", s.echelonYearsPercent);
    w.number("pedagogical_percent", s.pedagogicalPercent);
    // The +1 skips element 0, so the kCategories values printed line up with the 1-based
    // categories of index_points.
    w.row("flat_compensatory", s.flatCompensatory + 1, kCategories, number);
    w.row("documentation", s.documentation + 1, kCategories, number);
    w.number("guaranteed_wage", s.guaranteedWage);
    w.number("social_security_percent", s.socialSecurityPercent);
    w.number("mutual_percent", s.mutualPercent);
    w.open("income_tax", '{');
    w.open("brackets", '[');
    for (const TaxBracket& b : s.taxBrackets) {
        w.open("", '{');
        w.number("above", b.above);
        w.number("percent", b.percent);
        w.number("plus", b.plus);
        w.close('}');
    }
    w.close(']');
    w.open("abatement", '{');
    w.number("percent", s.abatementPercent);
    w.number("min", s.abatementMin);
    w.number("max", s.abatementMax);
    w.close('}');
    w.close('}');
    w.open("family", '{');
    w.number("single_earner_no_children", s.singleEarnerNoChildren);
    w.number("single_earner_with_children", s.singleEarnerWithChildren);
    w.number("child", s.childAmount);
    w.integer("children_at_full_rate", s.childrenAtFullRate);
    w.number("child_beyond", s.childAmountBeyond);
    w.number("older_child", s.olderChildAmount);
    w.close('}');
    w.open("performance", '{');
    w.number("factor", s.performanceFactor);
    w.integer("months", s.performanceMonths);
    w.close('}');
    w.open("corps", '[');
    for (const CorpsRules& c : s.corps) PrintCorps(w, c);
    w.close(']');
    w.close('}');
}

}  // namespace

std::string PrintRules(const RuleBook& book)
{
    Writer w;
    w.open("", '{');
    // The format tag is written before the sets.
    w.text("format", "tolvo-rules 1");
    w.open("sets", '[');
    for (const RuleSet& s : book.sets) PrintSet(w, s);
    w.close(']');
    w.close('}');
    // The closing brace ends with a newline.
    w.out.push_back('\n');
    return w.out;
}

}  // namespace tolvo
