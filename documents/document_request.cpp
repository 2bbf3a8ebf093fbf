/*
 * Checks a document request before it is printed. It picks the rule set in force in the document's
 * month, rebuilds the situation under that set with its inputs and mark kept, validates and
 * computes the pay, and, when a bonus is asked for, tests the mark against the performance
 * ceiling. Each failure comes back as a DocumentRefusal that names the field, the value and a
 * message. The second CheckRequest keeps the resolved situation and pay with the book cleared, and
 * SameRules tells whether such a result still fits a later request.
 */
#include "document_request.h"

#include <algorithm>
#include <cstdio>

namespace tolvo::report {

namespace {

// A character that has no place in a name on a document: a control character
// (C0, DEL, C1), a line or paragraph separator, or a mark that reorders the
// text around it (embeddings, overrides, isolates). -1 when there is none.
long ForbiddenCharacter(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        char32_t cp = *p++;
        // The lead byte gives the continuation count: below 0x80 none, below 0xE0 one, below 0xF0
        // two, otherwise three. Its payload bits are masked, and six bits are taken from each
        // following byte.
        const int more = cp < 0x80 ? 0 : cp < 0xE0 ? 1 : cp < 0xF0 ? 2 : 3;
        cp &= more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
        for (int k = 0; k < more && p < end; ++k) cp = (cp << 6) | (*p++ & 0x3F);
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
            (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069))
            return long(cp);
    }
    return -1;
}

// A year of one to four digits, else nothing.
std::optional<int> YearOf(std::string_view text)
{
    // Empty or longer text gives nothing, so DocumentMonth falls back to the current year.
    if (text.empty() || text.size() > 4) return std::nullopt;
    int y = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        y = y * 10 + (c - '0');
    }
    return y;
}

// The mark as typed, for a message.
std::string MarkText(const Decimal& mark, const NumberSettings& ns)
{
    std::string digits = std::to_string(mark.mantissa);
    if (mark.scale == 0) return digits;
    // Zero-padding leaves a digit before the separator: mantissa 5 at scale 2 becomes 005, then
    // 0.05.
    if (digits.size() <= std::size_t(mark.scale))
        digits.insert(0, std::size_t(mark.scale) + 1 - digits.size(), '0');
    const std::string sep = ns.decimalSeparator.empty() ? "." : ns.decimalSeparator;
    return digits.insert(digits.size() - std::size_t(mark.scale), sep);
}

DocumentRefusal Refusal(DocumentRefusal::Cause cause, std::string field, std::string value,
                        std::string message)
{
    DocumentRefusal r;
    r.cause = cause;
    r.field = std::move(field);
    r.value = std::move(value);
    r.message = std::move(message);
    return r;
}

// A situation under another set of rules, its inputs and mark kept.
Situation UnderRules(const Situation& old, const RuleSet& rules)
{
    Situation s(rules, old.numberSettings());
    s.in = old.in;
    // A refused mark is carried over as its text, so the refusal is reported again under the new
    // rules.
    if (old.markReading() == MarkReading::Refused)
        s.setMark(old.refusedMark());
    else if (const std::optional<Decimal> mark = old.mark())
        s.setMark(*mark);
    return s;
}

// The situation the document is computed from: under the set of its month, and
// the statement's without absence.
std::optional<DocumentRefusal> DocumentSituation(const DocumentRequest& request, Situation& s)
{
    if (request.book) {
        const YearMonth month =
            DocumentMonth(request.kind, request.month, request.year, request.today);
        const RuleSet* rules = request.book->inForce(month);
        if (!rules) {
            // The refusal blames the month field only for a monthly slip with a month given;
            // otherwise it blames the year.
            const bool byMonth =
                request.kind == DocumentKind::MonthlySlip && !request.month.empty();
            return Refusal(DocumentRefusal::Cause::Situation, byMonth ? "month" : "year",
                           byMonth ? request.month : request.year,
                           "no set of rules in force in " + month.text());
        }
        s = UnderRules(request.situation, *rules);
    } else {
        s = request.situation;
    }
    if (request.kind == DocumentKind::AnnualStatement) s.in.absence = 0;
    return std::nullopt;
}

std::optional<DocumentRefusal> Check(const DocumentRequest& request, const Situation& s,
                                     PayRecord& st)
{
    using Cause = DocumentRefusal::Cause;
    // An unread mark is refused before any validation or computation.
    if (s.markReading() == MarkReading::Refused)
        return Refusal(Cause::MarkUnread, "mark", s.refusedMark(),
                       InputError{InputError::Kind::Float, s.refusedMark()}.message());
    if (auto err = s.validate())
        return Refusal(Cause::Situation, err->field, err->value, err->message);
    // The record starts fresh, carrying only the corps, and the mark is applied before compute so
    // that the run sees it.
    st = PayRecord{};
    st.CorpsCode = s.in.corps;
    if (s.mark()) s.applyMark(st);
    const RunResult run = s.compute(st);
    if (run.outcome == RunOutcome::Error)
        return Refusal(Cause::Situation, run.error.field, run.error.value, run.error.message);
    // Any outcome other than Computed or Error is reported as an unknown job.
    if (run.outcome != RunOutcome::Computed)
        return Refusal(Cause::Situation, "job", std::to_string(s.in.job), "no such job");
    if (!request.bonus) return std::nullopt;
    // A bonus in the net needs the mark that prints it on its row.
    const std::optional<Decimal> mark = s.mark();
    if (!mark) return Refusal(Cause::NoMark, "mark", "", "the performance bonus needs a mark");
    // compare is above zero only when the mark exceeds the ceiling, so a mark equal to the ceiling
    // passes. The ceiling is also kept on the refusal.
    if (mark->compare(st.PerformanceCeiling) > 0) {
        const std::string text = MarkText(*mark, s.numberSettings());
        DocumentRefusal r = Refusal(Cause::MarkAboveCeiling, "mark", text,
                                    "the mark " + text + " is above the performance ceiling of " +
                                        std::to_string(st.PerformanceCeiling));
        r.ceiling = st.PerformanceCeiling;
        return r;
    }
    return std::nullopt;
}

}  // namespace

YearMonth DocumentMonth(DocumentKind kind, std::string_view month, std::string_view year,
                        YearMonth today)
{
    // The year defaults to today's when it is absent or unreadable.
    const int y = YearOf(year).value_or(today.year);
    if (kind == DocumentKind::MonthlySlip) {
        const auto it = std::find(kMonthNames.begin(), kMonthNames.end(), month);
        if (it != kMonthNames.end()) return {y, int(it - kMonthNames.begin()) + 1};
    }
    // A past year is read at its December, a future year at its January, and the current year at
    // today's month.
    if (y < today.year) return {y, 12};
    if (y > today.year) return {y, 1};
    return today;
}

std::optional<DocumentRefusal> CheckRequest(const DocumentRequest& request, PayRecord* state)
{
    Situation s;
    if (auto refusal = DocumentSituation(request, s)) return refusal;
    PayRecord st;
    auto refusal = Check(request, s, st);
    // The state is written only when the request is accepted.
    if (state && !refusal) *state = st;
    return refusal;
}

std::optional<DocumentRefusal> CheckRequest(const DocumentRequest& request, CheckedRequest& checked)
{
    checked.request = request;
    if (auto refusal = DocumentSituation(request, checked.request.situation)) return refusal;
    // The book is dropped once its rules are applied, so the stored request carries the resolved
    // rules rather than the book.
    checked.request.book = nullptr;
    return Check(checked.request, checked.request.situation, checked.pay);
}

bool SameRules(const DocumentRequest& request, const CheckedRequest& checked)
{
    const RuleSet* rules = &request.situation.rules();
    if (request.book)
        rules = request.book->inForce(
            DocumentMonth(request.kind, request.month, request.year, request.today));
    // The result is true when the request would resolve to the very rule set object the check
    // used, compared by address, and asks for the same kind.
    return rules == &checked.request.situation.rules() && request.kind == checked.request.kind;
}

bool IsUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned c = *p++;
        if (c < 0x80) continue;
        int more;
        unsigned lo = 0x80, hi = 0xBF;  // bounds of the second byte
        // Lead bytes C0, C1 and F5 to FF are refused. E0, ED, F0 and F4 narrow the second byte to
        // reject overlong forms, surrogates and code points above the Unicode maximum.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - p < more || *p < lo || *p > hi) return false;
        ++p;
        for (int k = 1; k < more; ++k, ++p)
            if (*p < 0x80 || *p > 0xBF) return false;
    }
    return true;
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t n = 0;
    // Counts every byte that is not a continuation byte, so each code point counts once: a
    // two-byte Arabic letter counts as one.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool DocumentText(std::string_view text, std::string& why)
{
    long bad = -1;
    // The checks run in order, encoding first so that the decoding after it sees valid sequences;
    // why holds the first failure.
    if (!IsUtf8(text))
        why = "not valid UTF-8 text";
    else if ((bad = ForbiddenCharacter(text)) >= 0) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", unsigned(bad));
        why = std::string("control or direction character ") + code +
              " (names and employers take printable text only)";
    } else if (Utf8Length(text) > kFieldCharacters)
        why = std::to_string(Utf8Length(text)) + " characters, more than the " +
              std::to_string(kFieldCharacters) + " a document takes";
    else
        return true;
    return false;
}

std::string RulesKeyword(const RuleSet& rules) { return "rules from " + rules.from.text(); }

}  // namespace tolvo::report
