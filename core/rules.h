// The rules of pay as data: every rate, amount, bracket, the grid and the corps'
// facts, in sets that each apply from a month on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exact.h"

namespace tolvo {

constexpr int kCategories = 17;
constexpr int kGridColumns = 13;  // minimum, then echelons 1 to 12

// An exact decimal as the rules write it: mantissa / 10^scale. Its value in the
// two units the computation reads (millionths for a rate, 0.00001 DA for an
// amount) is worked out once, here, rather than at each use.
class RuleNumber {
public:
    static constexpr int kMaxScale = 6;
    static constexpr std::int64_t kPow10[kMaxScale + 1] = {1,     10,     100,    1000,
                                                           10000, 100000, 1000000};

    constexpr RuleNumber() = default;
    // scale 0 to kMaxScale. The two units wrap beyond 64 bits: the loader bounds
    // every rate and amount far below that.
    constexpr RuleNumber(std::int64_t mantissa, int scale)
        : mantissa_(mantissa), scale_(scale),
          millionths_(Wrapped(mantissa, kPow10[kMaxScale - scale])),
          units_(scale <= 5 ? Wrapped(mantissa, kPow10[5 - scale]) : 0)
    {}

    constexpr std::int64_t mantissa() const { return mantissa_; }
    constexpr int scale() const { return scale_; }
    std::int64_t denominator() const { return kPow10[scale_]; }
    // The value in millionths: every rate of the rules over the same
    // denominator, which a formula's division then knows when compiling.
    std::int64_t millionths() const { return millionths_; }
    // m x this / 100, exact (the loader refuses rates whose products it cannot hold).
    Money percentOf(Money m) const { return m.mulDiv(mantissa_, 100 * kPow10[scale_]); }
    // The value as an amount; the loader keeps amounts to whole cents.
    Money amount() const { return Money::units(units_); }
    std::string text() const;  // "1.4", "0.819", "9"
    friend bool operator==(const RuleNumber&, const RuleNumber&) = default;

private:
    static constexpr std::int64_t Wrapped(std::int64_t m, std::int64_t k)
    {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(m) *
                                         static_cast<std::uint64_t>(k));
    }

    std::int64_t mantissa_ = 0;
    int scale_ = 0;
    std::int64_t millionths_ = 0;
    std::int64_t units_ = 0;
};

// ----------------------------------------------------------------- corps rules

enum class CorpsGroup { Special, Common, Contract };
enum class EchelonRule { Grid, YearsPercent };
enum class QualificationBase { BaseEchelonPrior, BaseEchelon };
// Corps 1 to 5 each have a job list of their own; the others share one.
enum class JobList { Own, Shared };

struct JobEntry {
    std::string title;  // exactly as the job list shows it
    int category;
};

struct CorpsRules {
    int code = 0;
    CorpsGroup group = CorpsGroup::Special;
    std::string heading;  // the heading shown once the corps is chosen
    JobList jobList = JobList::Own;
    std::vector<JobEntry> jobs;
    EchelonRule echelon = EchelonRule::Grid;
    int echelonLimit = 12;  // 12, or 40 years of work
    bool pedagogical = false;
    bool documentation = false;
    bool guaranteedWage = false;
    RuleNumber supportPercent;
    QualificationBase qualBase = QualificationBase::BaseEchelon;
    RuleNumber qualPercentLow, qualPercentHigh;  // below / from qualFromCategory
    int qualFromCategory = 0;
    int ceilingLow = 0, ceilingHigh = 0;  // below / from ceilingFromCategory
    int ceilingFromCategory = 0;
    bool cutElements = false;  // elements cut to cents before the gross
    enum class HigherPost { Show, Hide, Keep } higherPost = HigherPost::Show;
    // Captions of the pay documents' corps lines.
    std::string qualificationCaption;
    std::string supportCaption;

    int ceilingFor(int category) const
    {
        return category >= ceilingFromCategory ? ceilingHigh : ceilingLow;
    }
    const RuleNumber& qualPercentFor(int category) const
    {
        return category >= qualFromCategory ? qualPercentHigh : qualPercentLow;
    }
    // The higher-post points are an input of this corps.
    bool takesHigherPost() const { return higherPost == HigherPost::Show; }
    // The echelon input counts years of work rather than grid echelons.
    bool countsYears() const { return echelon == EchelonRule::YearsPercent; }
    // Category of a job position, or 0 when there is no such job.
    int categoryOf(int job) const
    {
        return job >= 0 && job < static_cast<int>(jobs.size())
                   ? jobs[static_cast<std::size_t>(job)].category
                   : 0;
    }
};

// ----------------------------------------------------------------- rule sets

// A month, compared as year * 12 + month - 1.
struct YearMonth {
    int year = 0;
    int month = 1;
    int index() const { return year * 12 + month - 1; }
    std::string text() const;  // "2026-01"
    // "YYYY-MM"; false on anything else.
    static bool parse(std::string_view text, YearMonth& out);
    // This month, by the system clock in local time: the one clock of every view.
    static YearMonth current();
};

struct TaxBracket {
    RuleNumber above;  // the bracket takes taxable incomes above this amount
    RuleNumber percent;  // of the part above it
    RuleNumber plus;  // tax of everything below it
};

// Input bounds of the situation, the same in every set.
struct InputBounds {
    static constexpr int kChildren = 100;
    static constexpr int kYears = 50;
    static constexpr int kAbsenceDays = 90;
    static constexpr int kHigherPostPoints = 99999;
    static constexpr int kJobs = 99;
};

struct RuleSet {
    YearMonth from;
    std::int32_t pointValue = 0;  // dinars per index point
    std::int32_t indexPoints[kCategories + 1][kGridColumns] = {};  // row 0 unused
    std::int32_t gridAmounts[kCategories + 1][kGridColumns] = {};  // points x pointValue

    RuleNumber priorPublicPercent, priorOtherPercent;  // per year of earlier service
    RuleNumber echelonYearsPercent;  // per year of work (contract corps)
    RuleNumber pedagogicalPercent;  // per echelon
    RuleNumber flatCompensatory[kCategories + 1];  // amounts by category
    RuleNumber documentation[kCategories + 1];  // amounts by category
    RuleNumber guaranteedWage;  // the wage topped up to

    RuleNumber socialSecurityPercent, mutualPercent;
    std::vector<TaxBracket> taxBrackets;  // ascending by `above`
    RuleNumber abatementPercent, abatementMin, abatementMax;

    RuleNumber singleEarnerNoChildren, singleEarnerWithChildren;
    RuleNumber childAmount, childAmountBeyond;  // per child up to / beyond childrenAtFullRate
    int childrenAtFullRate = 0;
    RuleNumber olderChildAmount;

    RuleNumber performanceFactor;  // the estimate's share of the quarter's pay
    int performanceMonths = 0;

    std::vector<CorpsRules> corps;  // codes 1 to corps.size(), in order

    const CorpsRules* corpsRules(int code) const
    {
        return code >= 1 && code <= static_cast<int>(corps.size())
                   ? &corps[static_cast<std::size_t>(code - 1)]
                   : nullptr;
    }
    Money gridAmount(int category, int column) const
    {
        return Money::dinars(gridAmounts[category][column]);
    }
    // Fills gridAmounts from indexPoints and pointValue.
    void deriveGrid();
};

// Every set of a rules file, by the month each applies from.
struct RuleBook {
    std::vector<RuleSet> sets;  // ascending by `from`
    // The set in force in a month, or nullptr before the first one.
    const RuleSet* inForce(YearMonth month) const;
};

// The rules built into the program.
const RuleBook& BuiltinRuleBook();
// The built-in set in force today; what the computation uses unless told otherwise.
const RuleSet& DefaultRules();

// Reads a rules file's text. On failure returns false and `error` names the
// file, the place (line, column and key path) and the value; `book` is untouched.
bool LoadRules(std::string_view text, std::string_view fileName, RuleBook& book,
               std::string& error);
// The rules in the file format; LoadRules reads it back to the same book.
std::string PrintRules(const RuleBook& book);

}  // namespace tolvo
