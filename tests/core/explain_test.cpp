// Every explained formula, read back as text with its operands' printed values
// and evaluated here on exact rationals, gives the figure's printed value. The
// reader below knows only the printed grammar: numbers, names, + - x /,
// parentheses, min, max, TruncateToCents and TruncateToTens; a formula that is
// a fact rather than arithmetic ("the echelon typed") is skipped, and a
// trailing remark in parentheses ("0 (single)") is not part of the value.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "explain.h"
#include "pay.h"

using namespace tolvo;

namespace {

using Int = __int128;

// Euclid's algorithm on absolute values. When both inputs are zero it returns 1 rather than 0, so
// Q::make can always divide by the result; with n = 0 and d = 5 it returns 5, which turns 0/5 into
// 0/1.
Int Gcd(Int a, Int b)
{
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a == 0 ? 1 : a;
}

// An exact rational on 128-bit integers. Every operator's result goes through make, which moves
// the sign to the numerator and divides out the common factor. Each value therefore has one form
// with a positive denominator, which the field-by-field operator== and the cross-multiplied
// operator< both rely on.
struct Q {
    Int n = 0, d = 1;
    static Q make(Int n, Int d)
    {
        if (d < 0) n = -n, d = -d;
        const Int g = Gcd(n, d);
        return {n / g, d / g};
    }
    friend Q operator+(Q a, Q b) { return make(a.n * b.d + b.n * a.d, a.d * b.d); }
    friend Q operator-(Q a, Q b) { return make(a.n * b.d - b.n * a.d, a.d * b.d); }
    friend Q operator*(Q a, Q b) { return make(a.n * b.n, a.d * b.d); }
    friend Q operator/(Q a, Q b) { return make(a.n * b.d, a.d * b.n); }
    friend bool operator<(Q a, Q b) { return a.n * b.d < b.n * a.d; }
    friend bool operator==(Q a, Q b) { return a.n == b.n && a.d == b.d; }
    // Integer division truncates toward zero, so 7/3 cut at 100 gives 700/3 = 233, that is 2.33,
    // and -7/3 gives -2.33. TruncateToTens uses cut(1) in the same way.
    Q cut(Int unit) const { return make(n * unit / d, unit); }  // toward zero
    double toDouble() const { return static_cast<double>(n) / static_cast<double>(d); }
};

// "-12.345" exactly; nullopt on anything else.
std::optional<Q> Number(const std::string& t)
{
    // Digits accumulate into n, and each digit after the point multiplies d by ten, so "-12.345"
    // becomes -12345/1000 before make reduces it. A second point, any other character, or a text
    // with no digit at all such as "-" or "." gives nullopt.
    if (t.empty()) return std::nullopt;
    std::size_t i = t[0] == '-' ? 1 : 0;
    Int n = 0, d = 1;
    bool point = false, digit = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point) {
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            n = n * 10 + (t[i] - '0');
            if (point) d *= 10;
            digit = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return Q::make(t[0] == '-' ? -n : n, d);
}

class Reader {
public:
    // Keeps references to the formula and the operand map, so both must outlive the reader; the
    // test builds and uses it within one expression. at_ only moves forward through the text.
    Reader(const std::string& text, const std::map<std::string, std::string>& operands)
        : t_(text), ops_(operands)
    {}

    // The formula's value, or nullopt when it is not arithmetic.
    std::optional<Q> value()
    {
        // A sum is products joined by + and -, and a product is primaries joined by x and /, so "2
        // + 3 x 4" reads as 14. After the value, only blanks or a parenthesised remark running to
        // the end may follow; any other leftover text means the formula is not arithmetic.
        std::optional<Q> v = sum();
        if (!v) return std::nullopt;
        blanks();
        if (at_ < t_.size() && t_[at_] == '(') at_ = t_.size();  // a remark
        if (at_ != t_.size()) return std::nullopt;
        return v;
    }

private:
    void blanks()
    {
        while (at_ < t_.size() && t_[at_] == ' ') ++at_;
    }
    bool take(char c)
    {
        blanks();
        if (at_ < t_.size() && t_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    std::optional<Q> sum()
    {
        std::optional<Q> v = product();
        while (v) {
            if (take('+')) {
                const auto r = product();
                if (!r) return std::nullopt;
                v = *v + *r;
            } else if (take('-')) {
                const auto r = product();
                if (!r) return std::nullopt;
                v = *v - *r;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<Q> product()
    {
        std::optional<Q> v = primary();
        while (v) {
            blanks();
            // A lone x followed by a blank is the multiplication sign. Without the blank the loop
            // ends, so an x that begins a word is never taken as an operator.
            if (at_ + 1 < t_.size() && t_[at_] == 'x' && t_[at_ + 1] == ' ') {
                ++at_;
                const auto r = primary();
                if (!r) return std::nullopt;
                v = *v * *r;
            } else if (take('/')) {
                const auto r = primary();
                // A zero divisor makes the formula unreadable instead of dividing by zero inside
                // Q.
                if (!r || r->n == 0) return std::nullopt;
                v = *v / *r;
            } else {
                break;
            }
        }
        return v;
    }
    // Entered with the name and its '(' already consumed. The two truncations take one argument,
    // while min and max take two separated by a comma; any other name, or a missing comma or ')',
    // gives nullopt.
    std::optional<Q> call(const std::string& name)
    {
        const auto a = sum();
        if (!a) return std::nullopt;
        if (name == "TruncateToCents" || name == "TruncateToTens") {
            if (!take(')')) return std::nullopt;
            // TruncateToTens first truncates to whole units and then drops the last digit:
            // 12345.67 gives 12345, then 12340.
            return name == "TruncateToCents" ? a->cut(100) : Q::make(a->cut(1).n / 10 * 10, 1);
        }
        if (!take(',')) return std::nullopt;
        const auto b = sum();
        if (!b || !take(')')) return std::nullopt;
        if (name == "min") return *b < *a ? *b : *a;
        if (name == "max") return *a < *b ? *b : *a;
        return std::nullopt;
    }
    std::optional<Q> primary()
    {
        blanks();
        if (take('(')) {
            const auto v = sum();
            if (!v || !take(')')) return std::nullopt;
            return v;
        }
        const std::size_t start = at_;
        // Words may contain dots and square brackets, so a decimal number or a bracketed operand
        // name is read as one word. The word is tried as a number before it is looked up as an
        // operand.
        while (at_ < t_.size() &&
               (std::isalnum(static_cast<unsigned char>(t_[at_])) || t_[at_] == '_' ||
                t_[at_] == '.' || t_[at_] == '[' || t_[at_] == ']'))
            ++at_;
        const std::string word = t_.substr(start, at_ - start);
        if (word.empty()) return std::nullopt;
        // Only a '(' that touches the word makes a call. In "0 (single)" a blank comes first, so
        // the parenthesis stays a remark for value().
        if (at_ < t_.size() && t_[at_] == '(') {
            ++at_;
            return call(word);
        }
        if (const auto n = Number(word)) return n;
        const auto op = ops_.find(word);
        if (op == ops_.end()) return std::nullopt;  // a word of a fact, not an operand
        // An operand whose printed text is not a plain number also makes the formula unreadable.
        return Number(op->second);
    }

    const std::string& t_;
    const std::map<std::string, std::string>& ops_;
    std::size_t at_ = 0;
};

// Draws one input set within the rule set's bounds; pick is inclusive at both ends. Half the draws
// keep children below ten and two thirds keep absences within 0 to 30, so ordinary cases outnumber
// the extremes. older never exceeds children. Higher-post points are drawn for a third of the
// corps that take them, and are -1 otherwise. The mark goes up to 45 at 0, 1 or 2 decimals, so
// scale 2 allows mantissas up to 4500.
PayInputs RandomSituation(std::mt19937& rng, const RuleSet& rules)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PayInputs in;
    in.corps = pick(1, static_cast<int>(rules.corps.size()));
    const CorpsRules& c = *rules.corpsRules(in.corps);
    in.job = pick(0, static_cast<int>(c.jobs.size()) - 1);
    in.echelon = pick(0, c.echelonLimit);
    in.status = static_cast<MaritalStatus>(pick(0, 2));
    in.spouse = static_cast<SpouseWork>(pick(0, 1));
    in.children = pick(0, 1) ? pick(0, 9) : pick(0, InputBounds::kChildren);
    in.older = pick(0, in.children);
    in.publicYears = pick(0, InputBounds::kYears);
    in.otherYears = pick(0, InputBounds::kYears);
    in.absence = pick(0, 2) ? pick(0, 30) : pick(0, InputBounds::kAbsenceDays);
    in.mutual = pick(0, 1);
    in.martyr = pick(0, 4) == 0;
    in.higherPostPoints = c.takesHigherPost() && pick(0, 2) == 0 ? pick(0, 999) : -1;
    in.markTyped = pick(0, 3) != 0;
    const int scale = pick(0, 2);
    in.mark = Decimal{pick(0, 45 * (scale == 0 ? 1 : scale == 1 ? 10 : 100)), scale};
    return in;
}

// A fixed seed keeps the 3000 situations the same on every run. For each figure the operands are
// keyed by name, the formula is read, and the result is compared exactly with the printed value.
TEST(Explain, EveryFormulaEvaluatesToItsValue)
{
    std::mt19937 rng(20261213);
    const RuleSet& rules = DefaultRules();
    int evaluated = 0;
    for (int i = 0; i < 3000; ++i) {
        const PayInputs in = RandomSituation(rng, rules);
        PayRecord s;
        Explanation e;
        ASSERT_TRUE(ExplainPay(in, s, rules, e)) << in.corps << "/" << in.job;
        for (const ExplainedFigure& f : e.figures) {
            std::map<std::string, std::string> ops;
            for (const Operand& op : f.operands) ops[op.name] = op.value;
            const std::optional<Q> got = Reader(f.formula, ops).value();
            if (!got) continue;
            const std::string line = ExplanationLine(f);
            ++evaluated;
            // This figure gets a relative tolerance of 1e-9, because its printed text comes from a
            // double rather than from an exact decimal.
            if (f.figure == Figure::PerformanceBonusEstimate) {
                // Printed as the shortest text of its nearest double.
                EXPECT_NEAR(got->toDouble(), std::strtod(f.value.c_str(), nullptr),
                            1e-9 * (1 + std::abs(got->toDouble())))
                    << line;
                continue;
            }
            const std::optional<Q> want = Number(f.value);
            ASSERT_TRUE(want) << line;
            EXPECT_TRUE(*got == *want) << line;
        }
    }
    // Most figures of every run are arithmetic, not facts.
    EXPECT_GT(evaluated, 3000 * 20);
}

}  // namespace
