// One employee's situation as the views hold it: typed inputs read once from
// their texts under one set of number settings, checked against the bounds,
// computed through the engine, and what the views show for it (the family rows
// and covers, limits, captions). The window, the calculator and the documents
// share it; it knows no window toolkit.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "format.h"
#include "pay.h"

namespace tolvo {

// ---------------------------------------------------------------- the lists

// The window's pick-only lists: their items in list order, so that an item's
// position is its value.
inline constexpr std::array<std::string_view, 3> kStatusItems = {"(عازب (ة", "(متزوج(ة", "(أرمل(ة"};
inline constexpr std::array<std::string_view, 2> kSpouseItems = {"(بطال (ة", "(عامل (ة"};
enum class Mutual { Yes, No };
inline constexpr std::array<std::string_view, 2> kMutualItems = {"نعم", "لا"};
enum class DocumentKind { MonthlySlip, AnnualStatement };
inline constexpr std::array<std::string_view, 2> kDocumentItems = {"شهري", "سنوي"};

// The family situation of a list position; none for no choice.
std::optional<MaritalStatus> StatusAt(int index);
// Anything but "without work" counts as working, no choice included.
SpouseWork SpouseAt(int index);
// Only "نعم" is a member.
Mutual MutualAt(int index);
// Only the exact text "شهري" asks for the monthly slip; any other (typed) text
// the annual statement.
DocumentKind DocumentFor(std::string_view text);

inline std::string_view StatusText(MaritalStatus s) { return kStatusItems[std::size_t(s)]; }
inline int IndexOf(MaritalStatus s) { return static_cast<int>(s); }
inline int IndexOf(SpouseWork s) { return static_cast<int>(s); }
inline int IndexOf(Mutual m) { return static_cast<int>(m); }

// ------------------------------------------------------------ reading texts

// A text that did not read, and the message the toolkit shows for it.
struct InputError {
    enum class Kind { Integer, Float };
    Kind kind = Kind::Integer;
    std::string text;
    // "'<text>' is not a valid integer value" / "... floating point value".
    std::string message() const;
};

// A text with its Arabic-Indic digits ("٠" to "٩", and the Persian forms)
// written as the digits 0 to 9; everything else as it was.
std::string WesternDigits(std::string_view text);

// A mark as typed or pasted, written the way the settings read it: blanks and
// line breaks around it trimmed, Arabic-Indic digits as 0 to 9, "." "," and "٫"
// (what keyboards type) written as the settings' decimal separator. Anything
// else is left for the reading to refuse.
std::string MarkInSettings(std::string_view text, const NumberSettings& ns);

// A whole number as a box holds it: leading blanks, an optional sign, then
// digits 0-9 only, within 32 bits. False (and `out` untouched) on anything else.
bool ParseInteger(std::string_view text, int& out);

// -------------------------------------------------------- the family rows

// When the views ask which family rows to show.
enum class FamilyEvent {
    Computed,  // a corps computation reached its family step
    StatusChosen,  // the family situation changed (after its computation)
    ChildrenChanged,  // the number of children changed (after its computation)
};

// What a view shows of the family rows; an unset entry stays as it is.
struct FamilyRows {
    std::optional<bool> spouse;  // spouse's occupation
    std::optional<bool> children;  // number of children
    std::optional<bool> older;  // children older than ten
    std::optional<bool> familyCover;  // cover over the single-salary and children captions
    std::optional<bool> singleSalaryCover;  // cover over the single-salary caption only
    bool spouseToIdle = false;  // the spouse's occupation goes back to "without work"
    int olderLimit = 0;  // above 0: the older count's new maximum
};

// The rules the window has always applied, each event its own (they differ:
// only a chosen situation moves the single-salary cover, a computation leaves
// the older count alone). `status` none: a list with no choice.
FamilyRows FamilyRowsAfter(FamilyEvent event, std::optional<MaritalStatus> status, int children);

// ------------------------------------------------------ limits and captions

// The echelon input's limit: grid echelons, or years of work.
int EchelonLimit(const RuleSet& rules, bool years);
// The ceiling a group's menu shows before a job gives a category.
int GroupCeiling(const RuleSet& rules, CorpsGroup group);
// The captions of the echelon input: grid echelons, or years of work.
inline constexpr std::string_view kGridEchelonCaption = "الدرجة";
inline constexpr std::string_view kYearsCaption = "سنوات العمل";
// The caption of the echelon input on the documents.
std::string_view EchelonCaption(const CorpsRules& corps);

// ------------------------------------------------------------ the situation

enum class MarkReading { Empty, Read, Refused };

class Situation {
public:
    explicit Situation(const RuleSet& rules = DefaultRules(), NumberSettings ns = {})
        : rules_(&rules), ns_(std::move(ns))
    {}

    const RuleSet& rules() const { return *rules_; }
    const NumberSettings& numberSettings() const { return ns_; }
    const CorpsRules* corps() const { return rules_->corpsRules(in.corps); }

    // The typed inputs. higherPostPoints -1 takes the points set last, and the
    // computation takes the mark read last.
    PayInputs in;

    // The corps chosen (its code), with no job of it yet.
    void setCorps(int code)
    {
        in.corps = code;
        in.job = -1;
    }
    // The ceiling of the performance mark for a category of the corps chosen; 0 without a corps.
    int ceiling(int category) const;
    // The quarterly estimate of a computed state: none while no mark is typed,
    // or the mark above its ceiling, or the amount.
    struct Estimate {
        enum class Kind { None, OverCeiling, Amount };
        Kind kind = Kind::None;
        Exact amount;
    };
    Estimate estimate(const PayRecord& state) const;

    // The performance mark's text, read under the number settings. An empty or
    // refused text keeps the mark read last, which the pay state holds.
    MarkReading setMark(std::string_view text, InputError* error = nullptr);
    // A mark already read (the calculator's, from its own columns).
    void setMark(const Decimal& mark);
    MarkReading markReading() const { return markReading_; }
    // Something is in the mark's box (read or refused).
    bool markTyped() const { return markReading_ != MarkReading::Empty; }
    // The mark now in the box: set only while the last text read.
    std::optional<Decimal> mark() const;
    // The last text refused, for the message of a document that cannot be made.
    const std::string& refusedMark() const { return refusedMark_; }
    // Puts the mark read last into a record shown before its next computation.
    void applyMark(PayRecord& state) const;
    // What the estimate shows after a computation or a mark read: the mark read
    // last and, with a corps chosen, its ceiling for the record's category go
    // into the record first.
    Estimate estimateInto(PayRecord& state) const;
    // A group's menu opened: the group's ceiling, before a job gives a category.
    void openGroup(PayRecord& state, CorpsGroup group) const;

    // The higher-post points' text: empty is none; otherwise a whole number from
    // 0 to its bound. False, with the points set last kept, on any other text.
    bool setHigherPost(std::string_view text, InputError* error = nullptr);
    int higherPostPoints() const { return higherPost_; }

    // Checks the inputs against their bounds and the corps' job list.
    std::optional<PayError> validate() const;
    // What the computation takes: the typed inputs, the points set last, the mark read last.
    PayInputs inputs() const;
    // One computation through the engine; `state` is replaced whole only on
    // success, and then carries the corps computed.
    RunResult compute(PayRecord& state) const;

    // The job title of the chosen job, "" when there is none.
    std::string_view jobTitle() const;

private:
    const RuleSet* rules_;
    NumberSettings ns_;
    MarkReading markReading_ = MarkReading::Empty;
    Decimal mark_{};
    std::string refusedMark_;
    int higherPost_ = 0;
};

}  // namespace tolvo
