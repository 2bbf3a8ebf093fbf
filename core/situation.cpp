/*
 * Turns what the window's lists and boxes hold into typed values, decides which family rows to
 * show, and implements Situation's handling of the mark, the higher-post points and the
 * computation. Texts pass through WesternDigits, MarkInSettings and ParseInteger before anything
 * is stored. Situation keeps the last mark and points that read, so a refused or emptied box falls
 * back to them. inputs() merges them into the typed inputs for ComputePay. Estimates read the
 * ceiling and mark already in a record, so estimateInto or openGroup must fill the ceiling first.
 */
#include "situation.h"

#include <limits>

namespace tolvo {

namespace {

// The first corps of the rules that matches, for what a menu shows before a corps is chosen.
template <class Pred>
const CorpsRules& FirstCorps(const RuleSet& rules, Pred pred)
{
    // Scans the corps in rule order and falls back to the first corps when none match, so it
    // assumes the rules hold at least one corps.
    for (const CorpsRules& c : rules.corps)
        if (pred(c)) return c;
    return rules.corps.front();
}

}  // namespace

std::optional<MaritalStatus> StatusAt(int index)
{
    // The list holds its items in enum order, so a valid position converts directly; -1 (no
    // choice) and 3 (past the three items) both give none.
    if (index < 0 || index >= static_cast<int>(kStatusItems.size())) return std::nullopt;
    return static_cast<MaritalStatus>(index);
}

SpouseWork SpouseAt(int index)
{
    // Only Idle's exact position gives Idle; any other index, -1 included, counts as working.
    return index == IndexOf(SpouseWork::Idle) ? SpouseWork::Idle : SpouseWork::Working;
}

Mutual MutualAt(int index) { return index == IndexOf(Mutual::Yes) ? Mutual::Yes : Mutual::No; }

DocumentKind DocumentFor(std::string_view text)
{
    // A byte-exact comparison with the first item, so a trimmed or retyped variant still asks for
    // the annual statement.
    return text == kDocumentItems[0] ? DocumentKind::MonthlySlip : DocumentKind::AnnualStatement;
}

std::string InputError::message() const
{
    // For example, text "x1" of Integer kind gives "'x1' is not a valid integer value".
    return "'" + text + "' is not a valid " +
           (kind == Kind::Integer ? "integer value" : "floating point value");
}

std::string WesternDigits(std::string_view text)
{
    // In UTF-8, "٠".."٩" are D9 A0..A9 and "۰".."۹" DB B0..B9.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // At the last byte `next` is 0, so a lone lead byte at the end is copied unchanged.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9) {
            out.push_back(static_cast<char>('0' + (next - 0xA0)));
            // Skips the trail byte that this branch has already consumed; the pair becomes one
            // ASCII digit, e.g. D9 A3 becomes '3'.
            ++i;
        } else if (lead == 0xDB && next >= 0xB0 && next <= 0xB9) {
            out.push_back(static_cast<char>('0' + (next - 0xB0)));
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string MarkInSettings(std::string_view typed, const NumberSettings& ns)
{
    // Only ASCII blanks are trimmed; other whitespace is left for the reading to refuse.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
    // Digits are converted before the separator scan, so the scan sees only ASCII digits.
    const std::string western = WesternDigits(typed);
    const std::string_view text = western;
    // The Arabic decimal separator, as an Arabic keyboard types it.
    constexpr std::string_view kArabicSeparator = "٫";
    std::string out;
    out.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size();) {
        // The two-byte Arabic separator is tested first. Both '.' and ',' map to the settings'
        // separator, so "1,5" under "." settings becomes "1.5", and "1.000,5" gets two separators,
        // which the reading refuses.
        if (text.compare(i, kArabicSeparator.size(), kArabicSeparator) == 0) {
            out += ns.decimalSeparator;
            i += kArabicSeparator.size();
        } else if (text[i] == '.' || text[i] == ',') {
            out += ns.decimalSeparator;
            ++i;
        } else if (!ns.decimalSeparator.empty() &&
                   text.compare(i, ns.decimalSeparator.size(), ns.decimalSeparator) == 0) {
            out += ns.decimalSeparator;
            i += ns.decimalSeparator.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

bool ParseInteger(std::string_view text, int& out)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // An empty text or a lone sign does not read.
    if (i == n) return false;
    long long v = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Stopping just past INT_MAX lets "-2147483648" read while the long long never overflows;
        // an early return leaves `out` untouched.
        if (v > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return false;
    }
    if (negative) v = -v;
    // Catches positive 2147483648, which passed the loop's cap.
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    out = static_cast<int>(v);
    return true;
}

FamilyRows FamilyRowsAfter(FamilyEvent event, std::optional<MaritalStatus> status, int children)
{
    FamilyRows rows;
    switch (event) {
    case FamilyEvent::Computed:
        // A list with no choice computes as married.
        if (status == MaritalStatus::Single) {
            rows.familyCover = true;
            rows.spouse = rows.children = false;
        } else {
            rows.spouseToIdle = status == MaritalStatus::Widowed;
            rows.spouse = status != MaritalStatus::Widowed;
            rows.familyCover = false;
            rows.children = true;
        }
        break;
    case FamilyEvent::StatusChosen:
        // No choice in the list leaves every row as it is.
        if (!status) break;
        switch (*status) {
        case MaritalStatus::Married:
            rows.familyCover = rows.singleSalaryCover = false;
            rows.spouse = rows.children = true;
            // Without children the older count stays as it was.
            if (children > 0) rows.older = true;
            break;
        case MaritalStatus::Widowed:
            rows.spouse = rows.familyCover = false;
            rows.children = rows.singleSalaryCover = true;
            rows.older = children > 0;
            break;
        case MaritalStatus::Single:
            rows.spouse = rows.children = rows.older = false;
            rows.familyCover = true;
            break;
        }
        break;
    case FamilyEvent::ChildrenChanged:
        // With no status and, say, 3 children, the older row shows with at most 3.
        if (children <= 0 || status == MaritalStatus::Single) {
            rows.older = false;
        } else {
            rows.older = true;
            rows.olderLimit = children;
        }
        break;
    }
    return rows;
}

int EchelonLimit(const RuleSet& rules, bool years)
{
    return FirstCorps(rules, [years](const CorpsRules& c) { return c.countsYears() == years; })
        .echelonLimit;
}

int GroupCeiling(const RuleSet& rules, CorpsGroup group)
{
    // Category 0 stands for the time before a job gives one.
    return FirstCorps(rules, [group](const CorpsRules& c) { return c.group == group; })
        .ceilingFor(0);
}

std::string_view EchelonCaption(const CorpsRules& corps)
{
    return corps.countsYears() ? kYearsCaption : kGridEchelonCaption;
}

MarkReading Situation::setMark(std::string_view text, InputError* error)
{
    Decimal mark;
    // An empty text keeps mark_, so applyMark still writes the mark read last.
    if (text.empty()) {
        markReading_ = MarkReading::Empty;
    } else if (ParseMark(text, ns_, mark)) {
        markReading_ = MarkReading::Read;
        mark_ = mark;
    } else {
        markReading_ = MarkReading::Refused;
        // A refused text also keeps mark_; only the reading state and the refused text change.
        refusedMark_ = std::string(text);
        if (error) *error = InputError{InputError::Kind::Float, refusedMark_};
    }
    return markReading_;
}

void Situation::setMark(const Decimal& mark)
{
    markReading_ = MarkReading::Read;
    mark_ = mark;
}

std::optional<Decimal> Situation::mark() const
{
    if (markReading_ != MarkReading::Read) return std::nullopt;
    return mark_;
}

void Situation::applyMark(PayRecord& state) const { state.PerformanceRate = mark_; }

Situation::Estimate Situation::estimateInto(PayRecord& state) const
{
    applyMark(state);
    // Without a corps the record keeps whatever ceiling it held, such as the one openGroup set.
    if (corps()) state.PerformanceCeiling = ceiling(state.Category);
    return estimate(state);
}

void Situation::openGroup(PayRecord& state, CorpsGroup group) const
{
    state.PerformanceCeiling = GroupCeiling(*rules_, group);
}

bool Situation::setHigherPost(std::string_view text, InputError* error)
{
    int points = 0;
    // Empty reads as 0 points; a negative value, one above the bound, or a non-number returns
    // false with higherPost_ unchanged.
    if (!text.empty() &&
        (!ParseInteger(text, points) || points < 0 || points > InputBounds::kHigherPostPoints)) {
        if (error) *error = InputError{InputError::Kind::Integer, std::string(text)};
        return false;
    }
    higherPost_ = points;
    return true;
}

std::optional<PayError> Situation::validate() const
{
    if (auto err = ValidateInputs(in, *rules_)) return err;
    // The corps pointer is used unchecked, so this step depends on ValidateInputs having refused a
    // code the rules lack.
    const CorpsRules* c = corps();
    if (c->categoryOf(in.job) == 0)
        return PayError{"job", std::to_string(in.job),
                        "job must be 0 to " + std::to_string(c->jobs.size() - 1)};
    return std::nullopt;
}

PayInputs Situation::inputs() const
{
    PayInputs x = in;
    // Any negative value, not only -1, takes the points set last.
    if (x.higherPostPoints < 0) x.higherPostPoints = higherPost_;
    x.mark = mark_;
    return x;
}

RunResult Situation::compute(PayRecord& state) const
{
    return ComputePay(inputs(), state, *rules_);
}

int Situation::ceiling(int category) const
{
    const CorpsRules* c = corps();
    return c ? c->ceilingFor(category) : 0;
}

Situation::Estimate Situation::estimate(const PayRecord& state) const
{
    // The state's ceiling and mark, as the last computation or mark left them.
    if (MarkAboveCeiling(state)) return {Estimate::Kind::OverCeiling, {}};
    if (!markTyped()) return {};
    return {Estimate::Kind::Amount, PerformanceBonusExact(state, in.absence, *rules_)};
}

std::string_view Situation::jobTitle() const
{
    const CorpsRules* c = corps();
    // The check that the job belongs to the corps (category not 0) guards the index into the job
    // list.
    if (!c || c->categoryOf(in.job) == 0) return {};
    return c->jobs[static_cast<std::size_t>(in.job)].title;
}

}  // namespace tolvo
