// The strict reader of rules files: every key known and present, every value of
// its type and range, and every rate such that the exact arithmetic holds its products.
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <utility>

#include "json_value.h"
#include "rules.h"
#include "shortest.h"

namespace tolvo {

namespace {

using json::Value;
using Kind = Value::Kind;

// Every set must list exactly this many corps. A corps code is also bounded by it, and the corps'
// position in the list fixes its code.
constexpr int kCorpsCount = 12;
// exact() refuses any rate whose products would carry more decimals than this.
constexpr int kFinestDecimals = 5;  // Money holds 0.00001 DA
// The largest amount a rule may give. The largest figure it enters, a year of
// the children's allowance at the most children, stays far inside Money.
constexpr std::int64_t kAmountLimit = 1000000000;
// Checked at compile time, so that raising kAmountLimit or the children bound too far stops the
// build instead of letting the largest product wrap.
static_assert(kAmountLimit * InputBounds::kChildren * 12 * Money::kScale <
                  std::numeric_limits<std::int64_t>::max(),
              "amounts the exact arithmetic cannot hold");

// Pairs of a name as the file writes it and the enum value it stands for. choice() tries them in
// the order given.
template <typename E>
using Choices = std::initializer_list<std::pair<std::string_view, E>>;

// Walks the parsed JSON tree top down, one method per part of the format, each taking the key path
// used in messages. The first refusal writes `error` through fail() and returns false, and every
// caller passes that false straight up, so nothing is read after it.
class Loader {
public:
    // Keeps only a view of the file name, so the name must outlive the loader. LoadRules keeps
    // both within one call.
    explicit Loader(std::string_view file) : file_(file) {}
    // Written only by fail(); holds the one message of the first refusal.
    std::string error;

    // The sets must run strictly later month by month, which lets RuleBook::inForce take the last
    // set whose month is not after the one asked. Sets from 2026-01 then 2025-07 are refused, and
    // so are two sets from the same month.
    bool book(const Value& root, RuleBook& out)
    {
        if (!keys(root, "", {"format", "sets"})) return false;
        std::string format;
        if (!text(*root.find("format"), "format", format)) return false;
        // The format tag must match exactly, so a file of another format is refused before any set
        // is read.
        if (format != "tolvo-rules 1")
            return fail(*root.find("format"), "format", "expected \"tolvo-rules 1\"");
        const Value& sets = *root.find("sets");
        if (!list(sets, "sets", 1, 1000)) return false;
        for (std::size_t i = 0; i < sets.items.size(); ++i) {
            const std::string path = "sets[" + std::to_string(i) + "]";
            RuleSet s;
            if (!set(sets.items[i], path, s)) return false;
            // Compared by index: 2025-12 gives 2025*12+11 = 24311 and 2026-01 gives 24312.
            if (!out.sets.empty() && s.from.index() <= out.sets.back().from.index())
                return fail(*sets.items[i].find("from"), path + ".from",
                            "overlaps the set from " + out.sets.back().from.text() +
                                " (sets go in order of their months, each from a later month)");
            // `out` is a fresh book that LoadRules discards on failure, so the sets already pushed
            // never reach the caller.
            out.sets.push_back(std::move(s));
        }
        return true;
    }

private:
    std::string_view file_;

    // Builds "file: line L, column C: path: value V: what" from the value's place in the text. A
    // string is shown escaped again as JSON, and an object or array by its kind name. It always
    // returns false, so callers can write `return fail(...)`.
    bool fail(const Value& v, const std::string& path, const std::string& what)
    {
        std::string shown;
        if (v.kind == Kind::String)
            json::AppendString(shown, v.text);
        else if (v.kind == Kind::Number)
            shown = v.text;
        else if (v.kind == Kind::Bool)
            shown = v.boolean ? "true" : "false";
        else
            shown = json::KindName(v.kind);
        error = std::string(file_) + ": line " + std::to_string(v.line) + ", column " +
                std::to_string(v.column) + ": " + (path.empty() ? "(top)" : path) + ": value " +
                shown + ": " + what;
        return false;
    }
    // True when the kind matches; otherwise the false from fail() with the expected kind named.
    bool kind(const Value& v, const std::string& path, Kind k)
    {
        return v.kind == k || fail(v, path, std::string("expected ") + json::KindName(k));
    }
    // A key at the top has no path before it, so no leading dot is added.
    static std::string join(const std::string& path, std::string_view key)
    {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    // An object with exactly these keys.
    bool keys(const Value& v, const std::string& path, std::initializer_list<std::string_view> want)
    {
        // Unknown keys are reported first, in the object's own order, then missing ones in the
        // order of `want`. Once this passes, callers dereference find() on every wanted key
        // without a null check.
        if (!kind(v, path, Kind::Object)) return false;
        for (const auto& [k, child] : v.members)
            if (std::find(want.begin(), want.end(), k) == want.end())
                return fail(child, join(path, k), "unknown key");
        for (std::string_view k : want)
            if (!v.find(k)) return fail(v, path, "missing key \"" + std::string(k) + "\"");
        return true;
    }
    // Both bounds are inclusive. When they are equal the message gives one count, for example
    // "expected 17 entries, found 16".
    bool list(const Value& v, const std::string& path, std::size_t lo, std::size_t hi)
    {
        if (!kind(v, path, Kind::Array)) return false;
        if (v.items.size() < lo || v.items.size() > hi)
            return fail(v, path,
                        "expected " + std::to_string(lo) +
                            (lo == hi ? "" : " to " + std::to_string(hi)) + " entries, found " +
                            std::to_string(v.items.size()));
        return true;
    }
    bool text(const Value& v, const std::string& path, std::string& out)
    {
        if (!kind(v, path, Kind::String)) return false;
        out = v.text;
        return true;
    }
    bool flag(const Value& v, const std::string& path, bool& out)
    {
        if (!kind(v, path, Kind::Bool)) return false;
        out = v.boolean;
        return true;
    }
    // The names are matched exactly, case included. The list of names is used only in the message,
    // when nothing matched.
    template <typename E>
    bool choice(const Value& v, const std::string& path, Choices<E> options, E& out)
    {
        if (!kind(v, path, Kind::String)) return false;
        std::string names;
        for (const auto& [name, e] : options) {
            if (v.text == name) {
                out = e;
                return true;
            }
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        return fail(v, path, "expected one of " + names);
    }
    // A plain decimal: digits, an optional fraction of at most six digits, no sign
    // and no exponent, at most 15 digits in all.
    bool number(const Value& v, const std::string& path, RuleNumber& out)
    {
        // The parser has already checked JSON number syntax, so the text is not empty and holds
        // only digits, a point, a minus sign and an exponent. JSON allows no plus sign, so
        // refusing the minus and the exponent leaves digits and one point. "-0" is refused as
        // well.
        if (!kind(v, path, Kind::Number)) return false;
        const std::string& t = v.text;
        if (t[0] == '-') return fail(v, path, "negative values are not allowed");
        if (t.find_first_of("eE") != std::string::npos)
            return fail(v, path, "write the number without an exponent");
        std::int64_t mantissa = 0;
        int scale = 0;
        int digits = 0;
        bool frac = false;
        for (char c : t) {
            if (c == '.') {
                frac = true;
                continue;
            }
            // Digits of the whole and fractional parts count together. With at most 15, the
            // mantissa stays below 10^15, well inside 64 bits.
            if (++digits > 15) return fail(v, path, "too many digits");
            mantissa = mantissa * 10 + (c - '0');
            // Counted before the trailing zeros are trimmed, so "1.5000000" is refused even though
            // it equals 1.5.
            if (frac && ++scale > RuleNumber::kMaxScale)
                return fail(v, path, "more than 6 decimals");
        }
        // Trailing zeros of the fraction say nothing: 1.50 is 1.5.
        while (scale > 0 && mantissa % 10 == 0) {
            mantissa /= 10;
            --scale;
        }
        out = RuleNumber(mantissa, scale);
        return true;
    }
    // Compares without dividing: the mantissa is set against hi times 10^scale. With hi 100,
    // "100.5" is 1005 against 1000 and is refused, while "100.000" is trimmed to 100 and passes.
    bool ranged(const Value& v, const std::string& path, std::int64_t hi, RuleNumber& out)
    {
        if (!number(v, path, out)) return false;
        if (out.mantissa() > hi * out.denominator())
            return fail(v, path, "above the limit " + std::to_string(hi));
        return true;
    }
    bool percent(const Value& v, const std::string& path, RuleNumber& out)
    {
        return ranged(v, path, 100, out);
    }
    // The cents check runs after trimming, so "12.500" passes as 12.5, while "12.345" is refused.
    bool amount(const Value& v, const std::string& path, RuleNumber& out)
    {
        if (!ranged(v, path, kAmountLimit, out)) return false;
        if (out.scale() > 2) return fail(v, path, "an amount is whole cents at most");
        return true;
    }
    // Negatives are already refused by number(), so `lo` matters only when it is above 0. The
    // range check runs before the cast to int, so a 15-digit mantissa cannot wrap.
    bool integer(const Value& v, const std::string& path, int lo, int hi, int& out)
    {
        RuleNumber n;
        if (!number(v, path, n)) return false;
        if (n.scale() != 0) return fail(v, path, "expected a whole number");
        if (n.mantissa() < lo || n.mantissa() > hi)
            return fail(v, path,
                        "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        out = static_cast<int>(n.mantissa());
        return true;
    }
    // The file's entry i goes to out[i + 1], so categories count from 1. out[0] stays untouched,
    // matching the unused row 0.
    bool amounts(const Value& v, const std::string& path, RuleNumber (&out)[kCategories + 1])
    {
        if (!list(v, path, kCategories, kCategories)) return false;
        for (int c = 1; c <= kCategories; ++c)
            if (!amount(v.items[c - 1], path + "[" + std::to_string(c - 1) + "]", out[c]))
                return false;
        return true;
    }

    // All cells are read and checked as integers from 0 to 10000 first. The order checks run only
    // afterwards, in category-major order, so the message names the first offending cell.
    bool grid(const Value& v, const std::string& path, RuleSet& s)
    {
        if (!list(v, path, kCategories, kCategories)) return false;
        for (int c = 1; c <= kCategories; ++c) {
            const std::string row = path + "[" + std::to_string(c - 1) + "]";
            const Value& r = v.items[c - 1];
            if (!list(r, row, kGridColumns, kGridColumns)) return false;
            for (int k = 0; k < kGridColumns; ++k) {
                int points = 0;
                if (!integer(r.items[k], row + "[" + std::to_string(k) + "]", 0, 10000, points))
                    return false;
                s.indexPoints[c][k] = points;
            }
        }
        // Each echelon above the one before it, each category above the one
        // below it: a slip of one digit would otherwise pay a wrong grade.
        auto cell = [&](int c, int k) {
            return path + "[" + std::to_string(c - 1) + "][" + std::to_string(k) + "]";
        };
        // Column 0, the minimum, is not compared with echelon 1, because the echelon check starts
        // at k = 2. Every column, the minimum included, must still rise from one category to the
        // next.
        for (int c = 1; c <= kCategories; ++c)
            for (int k = 0; k < kGridColumns; ++k) {
                const Value& at = v.items[c - 1].items[k];
                const int points = s.indexPoints[c][k];
                if (k >= 2 && points <= s.indexPoints[c][k - 1])
                    return fail(at, cell(c, k),
                                "not above " + cell(c, k - 1) + " (" +
                                    std::to_string(s.indexPoints[c][k - 1]) +
                                    "): the points rise with the echelon");
                if (c >= 2 && points <= s.indexPoints[c - 1][k])
                    return fail(at, cell(c, k),
                                "not above " + cell(c - 1, k) + " (" +
                                    std::to_string(s.indexPoints[c - 1][k]) +
                                    "): the points rise with the category");
            }
        return true;
    }

    // Social security, the mutual and the highest rate of income tax together
    // take at most the whole pay, so that no situation is left less than nothing.
    bool deductions(const Value& v, const std::string& path, const RuleSet& s)
    {
        // Puts every rate over one denominator: 9 % is 9,000,000 millionths and 100 % is 100 times
        // 10^6, the bound used below.
        auto millionths = [](const RuleNumber& r) { return r.millionths(); };
        std::int64_t top = 0;
        // The highest rate of any bracket, not the last one's. With no brackets the top rate is 0.
        for (const TaxBracket& b : s.taxBrackets) top = std::max(top, millionths(b.percent));
        const std::int64_t sum =
            millionths(s.socialSecurityPercent) + millionths(s.mutualPercent) + top;
        if (sum <= 100 * RuleNumber::kPow10[RuleNumber::kMaxScale]) return true;
        std::string topText = "0";
        for (const TaxBracket& b : s.taxBrackets)
            if (millionths(b.percent) == top) topText = b.percent.text();
        // The message is attached to mutual_percent, though any of the three rates may be the one
        // to lower.
        return fail(*v.find("mutual_percent"), path + ".mutual_percent",
                    "social security (" + s.socialSecurityPercent.text() + " %), the mutual (" +
                        s.mutualPercent.text() + " %) and the highest income-tax rate (" + topText +
                        " %) add up to more than 100 % of the pay");
    }

    // The bracket list may be empty, with up to 100 entries. Each bound is in whole dinars and
    // strictly above the one before. The `plus` figures are checked later by schedule(), once the
    // whole set is read.
    bool tax(const Value& v, const std::string& path, RuleSet& s)
    {
        if (!keys(v, path, {"brackets", "abatement"})) return false;
        const Value& bs = *v.find("brackets");
        const std::string bp = path + ".brackets";
        if (!list(bs, bp, 0, 100)) return false;
        for (std::size_t i = 0; i < bs.items.size(); ++i) {
            const std::string p = bp + "[" + std::to_string(i) + "]";
            const Value& b = bs.items[i];
            TaxBracket t;
            if (!keys(b, p, {"above", "percent", "plus"}) ||
                !amount(*b.find("above"), p + ".above", t.above) ||
                !percent(*b.find("percent"), p + ".percent", t.percent) ||
                !amount(*b.find("plus"), p + ".plus", t.plus))
                return false;
            if (t.above.scale() != 0)
                return fail(*b.find("above"), p + ".above", "a bound is whole dinars");
            // Compared as amounts rather than as mantissas, so bounds written with different
            // scales still compare by value.
            if (!s.taxBrackets.empty() && t.above.amount() <= s.taxBrackets.back().above.amount())
                return fail(*b.find("above"), p + ".above",
                            "brackets out of order (each above the one before)");
            s.taxBrackets.push_back(t);
        }
        const Value& a = *v.find("abatement");
        const std::string ap = path + ".abatement";
        if (!keys(a, ap, {"percent", "min", "max"}) ||
            !percent(*a.find("percent"), ap + ".percent", s.abatementPercent) ||
            !amount(*a.find("min"), ap + ".min", s.abatementMin) ||
            !amount(*a.find("max"), ap + ".max", s.abatementMax))
            return false;
        // A maximum equal to the minimum is allowed.
        if (s.abatementMax.amount() < s.abatementMin.amount())
            return fail(*a.find("max"), ap + ".max", "below the minimum");
        return true;
    }

    // `&&` evaluates left to right, so keys() has checked every key before any find() is
    // dereferenced.
    bool family(const Value& v, const std::string& path, RuleSet& s)
    {
        return keys(v, path,
                    {"single_earner_no_children", "single_earner_with_children", "child",
                     "children_at_full_rate", "child_beyond", "older_child"}) &&
               amount(*v.find("single_earner_no_children"), path + ".single_earner_no_children",
                      s.singleEarnerNoChildren) &&
               amount(*v.find("single_earner_with_children"), path + ".single_earner_with_children",
                      s.singleEarnerWithChildren) &&
               amount(*v.find("child"), path + ".child", s.childAmount) &&
               integer(*v.find("children_at_full_rate"), path + ".children_at_full_rate", 0,
                       InputBounds::kChildren, s.childrenAtFullRate) &&
               amount(*v.find("child_beyond"), path + ".child_beyond", s.childAmountBeyond) &&
               amount(*v.find("older_child"), path + ".older_child", s.olderChildAmount);
    }

    // `code` is the position in the list plus one. The file's own code must equal it.
    bool corps(const Value& v, const std::string& path, int code, CorpsRules& c)
    {
        using HP = CorpsRules::HigherPost;
        if (!keys(v, path,
                  {"code", "group", "heading", "job_list", "jobs", "echelon", "echelon_limit",
                   "pedagogical", "documentation", "guaranteed_wage", "support_percent",
                   "qualification", "ceiling", "cut_elements", "higher_post", "captions"}))
            return false;
        auto at = [&v](std::string_view k) -> const Value& { return *v.find(k); };
        auto p = [&path](std::string_view k) { return path + "." + std::string(k); };
        if (!integer(at("code"), p("code"), 1, kCorpsCount, c.code)) return false;
        if (c.code != code)
            return fail(at("code"), p("code"),
                        "expected " + std::to_string(code) +
                            " (the corps go in the order of their codes)");
        // The bound of echelon_limit depends on `c.echelon`, read earlier in the same chain, so
        // the order of these calls matters. A grid corps may go up to 12 (the columns after the
        // minimum) and a years corps up to 50.
        if (!choice<CorpsGroup>(at("group"), p("group"),
                                {{"special", CorpsGroup::Special},
                                 {"common", CorpsGroup::Common},
                                 {"contract", CorpsGroup::Contract}},
                                c.group) ||
            !text(at("heading"), p("heading"), c.heading) ||
            !choice<JobList>(at("job_list"), p("job_list"),
                             {{"own", JobList::Own}, {"shared", JobList::Shared}}, c.jobList) ||
            !choice<EchelonRule>(
                at("echelon"), p("echelon"),
                {{"grid", EchelonRule::Grid}, {"years_percent", EchelonRule::YearsPercent}},
                c.echelon) ||
            !integer(at("echelon_limit"), p("echelon_limit"), 0,
                     c.echelon == EchelonRule::Grid ? kGridColumns - 1 : InputBounds::kYears,
                     c.echelonLimit) ||
            !flag(at("pedagogical"), p("pedagogical"), c.pedagogical) ||
            !flag(at("documentation"), p("documentation"), c.documentation) ||
            !flag(at("guaranteed_wage"), p("guaranteed_wage"), c.guaranteedWage) ||
            !percent(at("support_percent"), p("support_percent"), c.supportPercent) ||
            !flag(at("cut_elements"), p("cut_elements"), c.cutElements) ||
            !choice<HP>(at("higher_post"), p("higher_post"),
                        {{"show", HP::Show}, {"hide", HP::Hide}, {"keep", HP::Keep}}, c.higherPost))
            return false;

        const Value& jobs = at("jobs");
        // From 1 to 100 entries. categoryOf() looks a job up by its position here.
        if (!list(jobs, p("jobs"), 1, InputBounds::kJobs + 1)) return false;
        for (std::size_t i = 0; i < jobs.items.size(); ++i) {
            const std::string jp = p("jobs") + "[" + std::to_string(i) + "]";
            const Value& j = jobs.items[i];
            // Value-initialized, so `category` starts at 0 rather than undefined.
            JobEntry e{};
            if (!keys(j, jp, {"title", "category"}) ||
                !text(*j.find("title"), jp + ".title", e.title) ||
                !integer(*j.find("category"), jp + ".category", 1, kCategories, e.category))
                return false;
            c.jobs.push_back(std::move(e));
        }

        const Value& q = at("qualification");
        const std::string qp = p("qualification");
        // from_category may be 18, one past the last category. Since qualPercentFor() compares
        // category >= from, every category then takes the low percent. The ceiling's from_category
        // below works the same way.
        if (!keys(q, qp, {"base", "percent", "percent_from", "from_category"}) ||
            !choice<QualificationBase>(*q.find("base"), qp + ".base",
                                       {{"base_echelon_prior", QualificationBase::BaseEchelonPrior},
                                        {"base_echelon", QualificationBase::BaseEchelon}},
                                       c.qualBase) ||
            !percent(*q.find("percent"), qp + ".percent", c.qualPercentLow) ||
            !percent(*q.find("percent_from"), qp + ".percent_from", c.qualPercentHigh) ||
            !integer(*q.find("from_category"), qp + ".from_category", 1, kCategories + 1,
                     c.qualFromCategory))
            return false;

        const Value& ce = at("ceiling");
        const std::string cp = p("ceiling");
        if (!keys(ce, cp, {"percent", "percent_from", "from_category"}) ||
            !integer(*ce.find("percent"), cp + ".percent", 1, 100, c.ceilingLow) ||
            !integer(*ce.find("percent_from"), cp + ".percent_from", 1, 100, c.ceilingHigh) ||
            !integer(*ce.find("from_category"), cp + ".from_category", 1, kCategories + 1,
                     c.ceilingFromCategory))
            return false;

        const Value& cap = at("captions");
        return keys(cap, p("captions"), {"qualification", "support"}) &&
               text(*cap.find("qualification"), p("captions.qualification"),
                    c.qualificationCaption) &&
               text(*cap.find("support"), p("captions.support"), c.supportCaption);
    }

    // Reads the set's fields in file order, then runs the checks that span several fields once
    // every field is filled: exact(), then schedule(), then deductions(). With point_value at most
    // 1000 and points at most 10000, each grid amount stays within 10^7 and fits its 32-bit cell.
    bool set(const Value& v, const std::string& path, RuleSet& s)
    {
        if (!keys(v, path,
                  {"from", "point_value", "index_points", "prior_experience_percent",
                   "echelon_years_percent", "pedagogical_percent", "flat_compensatory",
                   "documentation", "guaranteed_wage", "social_security_percent", "mutual_percent",
                   "income_tax", "family", "performance", "corps"}))
            return false;
        auto at = [&v](std::string_view k) -> const Value& { return *v.find(k); };
        auto p = [&path](std::string_view k) { return path + "." + std::string(k); };
        std::string from;
        if (!text(at("from"), p("from"), from)) return false;
        // parse() accepts only "YYYY-MM" with a month from 1 to 12, so "2026-1" or "2026-13" is
        // refused here.
        if (!YearMonth::parse(from, s.from))
            return fail(at("from"), p("from"), "expected a month as YYYY-MM");
        if (!integer(at("point_value"), p("point_value"), 1, 1000, s.pointValue) ||
            !grid(at("index_points"), p("index_points"), s))
            return false;
        const Value& prior = at("prior_experience_percent");
        const std::string pp = p("prior_experience_percent");
        if (!keys(prior, pp, {"public", "other"}) ||
            !percent(*prior.find("public"), pp + ".public", s.priorPublicPercent) ||
            !percent(*prior.find("other"), pp + ".other", s.priorOtherPercent) ||
            !percent(at("echelon_years_percent"), p("echelon_years_percent"),
                     s.echelonYearsPercent) ||
            !percent(at("pedagogical_percent"), p("pedagogical_percent"), s.pedagogicalPercent) ||
            !amounts(at("flat_compensatory"), p("flat_compensatory"), s.flatCompensatory) ||
            !amounts(at("documentation"), p("documentation"), s.documentation) ||
            !amount(at("guaranteed_wage"), p("guaranteed_wage"), s.guaranteedWage) ||
            !percent(at("social_security_percent"), p("social_security_percent"),
                     s.socialSecurityPercent) ||
            !percent(at("mutual_percent"), p("mutual_percent"), s.mutualPercent) ||
            !tax(at("income_tax"), p("income_tax"), s) || !family(at("family"), p("family"), s))
            return false;
        const Value& perf = at("performance");
        const std::string fp = p("performance");
        // The factor may be a fraction and may go up to 10. Months run from 1 to 12.
        if (!keys(perf, fp, {"factor", "months"}) ||
            !ranged(*perf.find("factor"), fp + ".factor", 10, s.performanceFactor) ||
            !integer(*perf.find("months"), fp + ".months", 1, 12, s.performanceMonths))
            return false;
        const Value& cs = at("corps");
        if (!list(cs, p("corps"), kCorpsCount, kCorpsCount)) return false;
        for (int i = 0; i < kCorpsCount; ++i) {
            // Each corps is added first and then filled in place. A failure leaves a half-filled
            // entry, but the whole set is discarded with it.
            s.corps.emplace_back();
            if (!corps(cs.items[i], p("corps") + "[" + std::to_string(i) + "]", i + 1,
                       s.corps.back()))
                return false;
        }
        // Fills gridAmounts only after the grid has passed its order checks.
        s.deriveGrid();
        return exact(v, path, s) &&
               schedule(*at("income_tax").find("brackets"), p("income_tax.brackets"),
                        s.taxBrackets) &&
               deductions(v, path, s);
    }

    // The brackets hold together: each one's `plus` is the tax of the part of the
    // income below its bound, as the brackets below it tax it (none below the
    // first). A slip in one figure would otherwise tax more than the income.
    bool schedule(const Value& v, const std::string& path, const std::vector<TaxBracket>& bs)
    {
        // Starts default-constructed, and the first bracket's `plus` is compared with it as it is,
        // since no bracket lies below the first.
        Money below;
        for (std::size_t i = 0; i < bs.size(); ++i) {
            // For example, take brackets above 0 at 0 %, above 240000 at 23 % and above 480000 at
            // 27 %. The second must have plus 0 + 0 % of 240000 = 0, and the third 0 + 23 % of
            // 240000 = 55200.
            if (i > 0)
                below =
                    bs[i - 1].plus.amount() +
                    bs[i - 1].percent.percentOf(bs[i].above.amount() - bs[i - 1].above.amount());
            if (bs[i].plus.amount() != below) {
                std::string owed;
                // The expected figure is written into the message in the shortest form that shows
                // it.
                AppendShortest(owed, below);
                return fail(*v.items[i].find("plus"), path + "[" + std::to_string(i) + "].plus",
                            "expected " + owed +
                                ", the tax of the income below this bracket's bound by the "
                                "brackets below it");
            }
        }
        return true;
    }

    // Each figure's decimals from those of what it multiplies; none may pass the
    // 0.00001 DA that Money holds.
    bool exact(const Value& v, const std::string& path, const RuleSet& s)
    {
        auto pct = [](const RuleNumber& r) { return r.scale() + 2; };
        auto fits = [&](int decimals, const Value& where, const std::string& at) {
            return decimals <= kFinestDecimals ||
                   fail(where, at,
                        "the exact arithmetic cannot hold the products of this rate "
                        "(finer than 0.00001 DA): use fewer decimals");
        };
        auto at = [&v](std::string_view k) -> const Value& { return *v.find(k); };
        const Value& prior = at("prior_experience_percent");
        const int dE = pct(s.echelonYearsPercent);
        const int dP = std::max(pct(s.priorPublicPercent), pct(s.priorOtherPercent));
        if (!fits(dE, at("echelon_years_percent"), path + ".echelon_years_percent") ||
            !fits(pct(s.priorPublicPercent), *prior.find("public"),
                  path + ".prior_experience_percent.public") ||
            !fits(pct(s.priorOtherPercent), *prior.find("other"),
                  path + ".prior_experience_percent.other") ||
            !fits(pct(s.pedagogicalPercent), at("pedagogical_percent"),
                  path + ".pedagogical_percent") ||
            !fits(2 + pct(s.socialSecurityPercent), at("social_security_percent"),
                  path + ".social_security_percent") ||
            !fits(2 + pct(s.mutualPercent), at("mutual_percent"), path + ".mutual_percent"))
            return false;
        // Taxable income starts at whole cents. The running maximum means bracket i is checked
        // against the finest rate up to it, and the abatement, which applies to the tax, then adds
        // its own decimals on top of the finest.
        int dTax = 2;
        const Value& brackets = *at("income_tax").find("brackets");
        for (std::size_t i = 0; i < s.taxBrackets.size(); ++i) {
            dTax = std::max(dTax, pct(s.taxBrackets[i].percent));
            if (!fits(dTax, *brackets.items[i].find("percent"),
                      path + ".income_tax.brackets[" + std::to_string(i) + "].percent"))
                return false;
        }
        const Value& abatement = *at("income_tax").find("abatement");
        if (!fits(dTax + pct(s.abatementPercent), *abatement.find("percent"),
                  path + ".income_tax.abatement.percent"))
            return false;
        // Grid amounts are whole dinars, so for a grid corps the echelon part adds no decimals,
        // while a years corps carries dE. Support multiplies the finer of the echelon and
        // prior-experience parts. For example, dE = 3 and dP = 3 with a support rate of 1.25 %
        // give 3 + 4 = 7 and are refused.
        for (std::size_t i = 0; i < s.corps.size(); ++i) {
            const CorpsRules& c = s.corps[i];
            const Value& cv = at("corps").items[i];
            const std::string cp = path + ".corps[" + std::to_string(i) + "]";
            const int dCorpsE = c.countsYears() ? dE : 0;
            const int dS = std::max(dCorpsE, dP);
            // Only a qualification based on the echelon and prior experience picks up the
            // prior-experience decimals; the other base takes the echelon's alone.
            const int dQualBase = c.qualBase == QualificationBase::BaseEchelonPrior ? dS : dCorpsE;
            const Value& q = *cv.find("qualification");
            if (!fits(dS + pct(c.supportPercent), *cv.find("support_percent"),
                      cp + ".support_percent") ||
                !fits(dQualBase + pct(c.qualPercentLow), *q.find("percent"),
                      cp + ".qualification.percent") ||
                !fits(dQualBase + pct(c.qualPercentHigh), *q.find("percent_from"),
                      cp + ".qualification.percent_from") ||
                !fits(dCorpsE + 2, *cv.find("echelon"), cp + ".echelon"))
                return false;
        }
        return true;
    }
};

}  // namespace

// Reads into a local book and moves it into `book` only on success, which is how `book` stays
// untouched on every failure.
bool LoadRules(std::string_view text, std::string_view fileName, RuleBook& book, std::string& error)
{
    // A leading byte-order mark, as editors on Windows write it, says nothing.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Notepad's "Unicode": a byte-order mark of UTF-16, or ASCII with a zero
    // byte beside each letter. Said plainly rather than as unexpected text.
    const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF") ||
                       (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'));
    if (utf16) {
        error = std::string(fileName) + ": UTF-16 text: save it as UTF-8";
        return false;
    }
    json::Value root;
    std::string parseError;
    // The parser's message is prefixed with the file name, the same way the loader's messages
    // begin.
    if (!json::Parse(text, root, parseError)) {
        error = std::string(fileName) + ": " + parseError;
        return false;
    }
    // The loader holds a view of fileName, which lives through this whole call.
    Loader loader(fileName);
    RuleBook read;
    if (!loader.book(root, read)) {
        error = loader.error;
        return false;
    }
    book = std::move(read);
    return true;
}

}  // namespace tolvo
