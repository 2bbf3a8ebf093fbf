#include "rules.h"

#include <ctime>

#include <cstdio>
#include <cstdlib>

namespace tolvo {

// The built-in rules file, embedded at build time.
extern const std::string_view kBuiltinRulesText;

std::string RuleNumber::text() const
{
    const std::int64_t d = denominator();
    std::string t = std::to_string(mantissa_ / d);
    if (scale_ == 0) return t;
    const std::string frac = std::to_string(d + mantissa_ % d);  // "1" and the fraction's digits
    return t + "." + frac.substr(1);
}

std::string YearMonth::text() const
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d", year, month);
    return buf;
}

YearMonth YearMonth::current()
{
    // The user's calendar: at midnight on the first, local time, the new month's
    // rules are in force in the window and the calculator alike.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    return {local.tm_year + 1900, local.tm_mon + 1};
}

bool YearMonth::parse(std::string_view t, YearMonth& out)
{
    if (t.size() != 7 || t[4] != '-') return false;
    int y = 0, m = 0;
    for (int i = 0; i < 7; ++i) {
        if (i == 4) continue;
        if (t[i] < '0' || t[i] > '9') return false;
        (i < 4 ? y : m) = (i < 4 ? y : m) * 10 + (t[i] - '0');
    }
    if (m < 1 || m > 12) return false;
    out = {y, m};
    return true;
}

void RuleSet::deriveGrid()
{
    for (int c = 1; c <= kCategories; ++c)
        for (int k = 0; k < kGridColumns; ++k) gridAmounts[c][k] = indexPoints[c][k] * pointValue;
}

const RuleSet* RuleBook::inForce(YearMonth month) const
{
    const RuleSet* found = nullptr;
    for (const RuleSet& s : sets)
        if (s.from.index() <= month.index()) found = &s;
    return found;
}

const RuleBook& BuiltinRuleBook()
{
    static const RuleBook book = [] {
        RuleBook b;
        std::string error;
        if (!LoadRules(kBuiltinRulesText, "(built-in rules)", b, error)) {
            // Only a broken build can get here; the tests load the same text.
            std::fprintf(stderr, "tolvo: %s\n", error.c_str());
            std::abort();
        }
        return b;
    }();
    return book;
}

const RuleSet& DefaultRules()
{
    static const RuleSet& rules = []() -> const RuleSet& {
        const RuleBook& book = BuiltinRuleBook();
        const RuleSet* s = book.inForce(YearMonth::current());
        return s ? *s : book.sets.front();
    }();
    return rules;
}

}  // namespace tolvo
