/*
 * Parses and checks the cells of one employee's row for the pay engine, and writes its figures
 * back out. setOne turns each column's text into a field, using ParseWhole and Ranged for numbers,
 * the Word compares for the fixed word lists, and text checks for document columns. Every failure
 * goes through Fail, which fills RowError and returns false, so checks chain with &&. finish()
 * then checks columns against each other under the rule set and copies the mark and higher-post
 * points into the inputs, and compute() runs ComputePay. The rest holds the column table, the
 * quoting of values for messages, the formula-guard apostrophe and the figure writers.
 */
#include "calc_row.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "document_request.h"
#include "format.h"

namespace tolvo::calc {

namespace {

// Whole number of at most nine digits; false on anything else (sign, blank, point).
bool ParseWhole(std::string_view t, int& out)
{
    // Nine digits keep v at most 999,999,999, below the int limit, so the loop cannot overflow.
    if (t.empty() || t.size() > 9) return false;
    int v = 0;
    for (char ch : t) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    out = v;
    return true;
}

// The messages are built out of line, so that the checks of the good case stay small.
[[gnu::cold, gnu::noinline]] bool Fail(RowError& err, std::string_view column,
                                       std::string_view value, std::string_view message)
{
    err.column = std::string(column);
    err.value = std::string(value);
    err.message = std::string(message);
    // Always false, so a check can end with return Fail(...).
    return false;
}

std::string_view NameOf(Column c)
{
    // A linear search, reached only on the error path.
    for (const auto& info : Columns())
        if (info.id == c) return info.name;
    return "?";
}

[[gnu::cold, gnu::noinline]] bool RangeError(Column c, std::string_view t, int lo, int hi,
                                             RowError& err)
{
    int v = 0;
    // Parsed again only to tell the two failures apart: '4a' or '-1' is not a whole number, while
    // '41' for echelon (0 to 40) is out of range.
    if (!ParseWhole(t, v)) return Fail(err, NameOf(c), t, "not a whole number");
    return Fail(err, NameOf(c), t,
                "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
}

// The good case small enough to inline into every column; the messages apart.
inline bool Ranged(Column c, std::string_view t, int lo, int hi, int& out, RowError& err)
{
    int v = 0;
    if (!ParseWhole(t, v) || v < lo || v > hi) return RangeError(c, t, lo, hi, err);
    out = v;
    return true;
}

// The mark's readings, built once: a batch reads one a row.
const NumberSettings kPointSettings{};
const NumberSettings kCommaSettings{",", " "};

// A word of 2 to 8 bytes as its length and its bytes, read as two overlapping
// pieces: the word columns are matched with a few compares and no branch on
// which word it was, since rows take each word at random.
struct Word {
    std::uint64_t bits;
    std::size_t size;
    bool operator==(const Word&) const = default;
};

inline Word WordOf(std::string_view t)
{
    const char* p = t.data();
    const std::size_t n = t.size();
    // Two 4-byte pieces taken from the front and the back cover all n bytes. 'married' gives
    // 'marr' and 'ried', which overlap on 'r'. With the length kept beside them, two words compare
    // equal only when all their bytes match.
    if (n >= 4 && n <= 8) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return {a | std::uint64_t{b} << 32, n};
    }
    if (n >= 2 && n < 4) {
        std::uint16_t a, b;
        std::memcpy(&a, p, 2);
        std::memcpy(&b, p + n - 2, 2);
        return {a | std::uint64_t{b} << 16, n};
    }
    // Length 0, 1 or over 8 keeps no bits. Every listed word is 2 to 7 bytes long, so the size
    // alone rules out a match.
    return {0, n};  // no word of the lists
}

// The index of `t` among `words`, or -1.
template <std::size_t N>
inline int Pick(std::string_view t, const Word (&words)[N])
{
    const Word w = WordOf(t);
    int k = -1;
    // Compares every entry and keeps the last match, with no early exit. The words of each list
    // are distinct, so at most one entry matches.
    for (std::size_t i = 0; i < N; ++i) k = w == words[i] ? static_cast<int>(i) : k;
    return k;
}

// In the enums' order.
const Word kStatusWords[] = {WordOf(kStatusNames[0]), WordOf(kStatusNames[1]),
                             WordOf(kStatusNames[2])};
const Word kSpouseWords[] = {WordOf(kSpouseNames[0]), WordOf(kSpouseNames[1])};
const Word kNoYes[] = {WordOf(kNoYesNames[0]), WordOf(kNoYesNames[1])};

[[gnu::noinline]] bool Text(std::string_view column, std::string_view t, std::string& out,
                            RowError& err)
{
    // Month and year are only checked as UTF-8, then kept as written.
    if (!report::IsUtf8(t)) return Fail(err, column, t, "not valid UTF-8 text");
    out = std::string(t);
    return true;
}

[[gnu::noinline]] bool FieldText(std::string_view column, std::string_view t, std::string& out,
                                 RowError& err)
{
    std::string why;
    // One guard apostrophe comes off before the check, so a cell written as '=x is read as =x.
    t = WithoutFormulaGuard(t);
    if (!report::DocumentText(t, why)) return Fail(err, column, t, why);
    out = std::string(t);
    return true;
}

bool FormulaFirst(std::string_view text, std::size_t at)
{
    // An `at` past the end gives false, so empty and one-character texts need no separate case.
    return text.size() > at && std::string_view("=+-@").find(text[at]) != std::string_view::npos;
}

}  // namespace

bool NeedsFormulaGuard(std::string_view text)
{
    // '=1' and '-2' need a guard, and so do "'=1" and "''", so that WithoutFormulaGuard can take
    // exactly one apostrophe off. "'a" needs none.
    return FormulaFirst(text, 0) ||
           (text.starts_with('\'') && (FormulaFirst(text, 1) || text.substr(1).starts_with('\'')));
}

std::string_view WithoutFormulaGuard(std::string_view cell)
{
    // Only an apostrophe that NeedsFormulaGuard would have added is removed: "''=1" becomes "'=1",
    // while "'a" stays as it is.
    if (cell.starts_with('\'') && NeedsFormulaGuard(cell.substr(1))) cell.remove_prefix(1);
    return cell;
}

std::string Quoted(std::string_view value)
{
    // Counts characters, not bytes, since a byte of the form 10xxxxxx continues a UTF-8 sequence.
    // The cut stops on the first byte of character 81, so no multibyte character is split.
    std::size_t cut = 0, characters = 0;
    while (cut < value.size()) {
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) != 0x80 &&
            ++characters > kQuotedCharacters)
            break;
        ++cut;
    }
    if (cut == value.size()) return "'" + Escaped(value) + "'";
    // A 100-byte ASCII value shows its first 80 bytes, then "...' (100 bytes in all)".
    return "'" + Escaped(value.substr(0, cut)) + "...' (" + std::to_string(value.size()) +
           " bytes in all)";
}

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Printable ASCII and every byte from 0x80 up pass through unchanged, so UTF-8 stays
        // readable. Only control bytes below 0x20 and DEL are escaped.
        if (c >= 0x20 && c != 0x7F) {
            out.push_back(ch);
            continue;
        }
        switch (ch) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default: {
            // A byte with no short form is written as two hex digits: ESC becomes \x1b.
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        }
    }
    return out;
}

const std::vector<ColumnInfo>& Columns()
{
    // Built on the first call. A header refuses a document column unless documents are asked for.
    static const std::vector<ColumnInfo> cols = {
        {Column::Corps, "corps", "corps", false},
        {Column::Job, "job", "job", false},
        {Column::Echelon, "echelon", "echelon", false},
        {Column::Status, "status", "status", false},
        {Column::Spouse, "spouse", "spouse", false},
        {Column::Children, "children", "children", false},
        {Column::Older, "older", "older", false},
        {Column::PublicYears, "public_years", "public-years", false},
        {Column::OtherYears, "other_years", "other-years", false},
        {Column::Absence, "absence", "absence", false},
        {Column::Mutual, "mutual", "mutual", false},
        {Column::Martyr, "martyr", "martyr", false},
        {Column::HigherPost, "higher_post", "higher-post", false},
        {Column::Mark, "mark", "mark", false},
        {Column::Name, "name", "name", true},
        {Column::Employer, "employer", "employer", true},
        {Column::Month, "month", "month", true},
        {Column::Year, "year", "year", true},
        {Column::Bonus, "bonus", "bonus", true},
    };
    // A function-local static, so the pointers that FindColumn and FindFlag return stay valid for
    // the rest of the run.
    return cols;
}

const ColumnInfo* FindColumn(std::string_view csvName)
{
    // An exact, case-sensitive match: a name with spaces around it is not found.
    for (const auto& c : Columns())
        if (c.name == csvName) return &c;
    return nullptr;
}

const ColumnInfo* FindFlag(std::string_view flag)
{
    for (const auto& c : Columns())
        if (c.flag == flag) return &c;
    return nullptr;
}

bool CalcRow::set(Column c, std::string_view text, RowError& err) { return setOne(c, text, err); }

bool CalcRow::setAll(const Column* columns, const std::string_view* texts, std::size_t count,
                     RowError& err)
{
    // The first bad cell stops the row, so err names that cell only. Columns set before it keep
    // their values until reset().
    for (std::size_t i = 0; i < count; ++i)
        if (!setOne(columns[i], texts[i], err)) return false;
    return true;
}

[[gnu::always_inline]] inline bool CalcRow::setOne(Column c, std::string_view t, RowError& err)
{
    // An empty cell takes the column's default.
    if (t.empty() && c != Column::Corps && c != Column::Job) return true;
    switch (c) {
    case Column::Corps:
        // Counts from 1 up to the number of corps in the rule set.
        return Ranged(c, t, 1, static_cast<int>(rules->corps.size()), in.corps, err);
    case Column::Job:
        // Only a first bound; the job's real limit depends on the corps and is checked in
        // finish().
        return Ranged(c, t, 0, InputBounds::kJobs, in.job, err);
    case Column::Echelon:
        return Ranged(c, t, 0, 40, in.echelon, err);
    case Column::Status:
        if (const int k = Pick(t, kStatusWords); k >= 0) {
            // The index maps straight onto the enum, since the word tables follow the enums'
            // order.
            in.status = static_cast<MaritalStatus>(k);
            return true;
        }
        return Fail(err, "status", t, "expected single, married or widowed");
    case Column::Spouse:
        if (const int k = Pick(t, kSpouseWords); k >= 0) {
            in.spouse = static_cast<SpouseWork>(k);
            return true;
        }
        return Fail(err, "spouse", t, "expected idle or working");
    case Column::Children:
        return Ranged(c, t, 0, InputBounds::kChildren, in.children, err);
    case Column::Older:
        return Ranged(c, t, 0, InputBounds::kChildren, in.older, err);
    case Column::PublicYears:
        return Ranged(c, t, 0, InputBounds::kYears, in.publicYears, err);
    case Column::OtherYears:
        return Ranged(c, t, 0, InputBounds::kYears, in.otherYears, err);
    case Column::Absence:
        return Ranged(c, t, 0, InputBounds::kAbsenceDays, in.absence, err);
    case Column::Mutual:
        if (const int k = Pick(t, kNoYes); k >= 0) {
            in.mutual = k == 1;
            return true;
        }
        return Fail(err, "mutual", t, "expected yes or no");
    case Column::Martyr:
        if (t == "1")
            in.martyr = true;
        else if (t == "0")
            in.martyr = false;
        else
            return Fail(err, "martyr", t, "expected 0 or 1");
        return true;
    case Column::HigherPost:
        // Kept apart from the inputs so that finish() can tell a given 0 from no value at all
        // (-1).
        return Ranged(c, t, 0, InputBounds::kHigherPostPoints, higherPostPoints, err);
    case Column::Mark:
        // Spreadsheets that write ';' between fields write a decimal comma too.
        if (!ParseMark(t, kPointSettings, mark) &&
            !(commaMark && ParseMark(t, kCommaSettings, mark)))
            return Fail(err, "mark", t,
                        commaMark ? "expected digits with at most one '.' or ',' (at most 6 "
                                    "digits each side)"
                                  : "expected digits with at most one '.' (at most 6 digits each "
                                    "side)");
        // Passed on as markTyped by finish(). An empty cell returns before this and leaves the
        // mark unset.
        hasMark = true;
        return true;
    case Column::Name:
        return FieldText("name", t, name, err);
    case Column::Employer:
        return FieldText("employer", t, employer, err);
    case Column::Month:
        return Text("month", t, month, err);
    case Column::Year:
        return Text("year", t, year, err);
    case Column::Bonus:
        // Set before the word is checked. An empty cell returns earlier and leaves it false.
        bonusGiven = true;
        if (const int k = Pick(t, kNoYes); k >= 0) {
            bonus = k == 1;
            return true;
        }
        return Fail(err, "bonus", t, "expected yes or no");
    }
    // Keeps a return on every path for any value outside the listed cases.
    return true;
}

bool CalcRow::finish(RowError& err)
{
    // A null from corpsRules is reported as a corps out of range, which covers a corps set by flag
    // rather than by Ranged.
    const CorpsRules* corps = rules->corpsRules(in.corps);
    if (!corps)
        return Fail(err, "corps", std::to_string(in.corps),
                    "out of range (1 to " + std::to_string(rules->corps.size()) + ")");
    const int jobs = static_cast<int>(corps->jobs.size());
    // The upper bound now comes from the chosen corps. With 3 jobs, job 3 fails as "out of range
    // (0 to 2 for corps N)".
    if (in.job >= jobs)
        return Fail(err, "job", std::to_string(in.job),
                    "out of range (0 to " + std::to_string(jobs - 1) + " for corps " +
                        std::to_string(in.corps) + ")");
    // Any value that was given, 0 included, is refused for a corps without that input.
    if (higherPostPoints >= 0 && !corps->takesHigherPost())
        return Fail(err, "higher_post", std::to_string(higherPostPoints),
                    "corps " + std::to_string(in.corps) + " has no higher-post input");
    in.markTyped = hasMark;
    in.mark = mark;
    // The -1 marker never reaches the engine: it becomes 0.
    in.higherPostPoints = higherPostPoints > 0 ? higherPostPoints : 0;
    return true;
}

bool CalcRow::compute(PayRecord& state, RowError& err) const
{
    const RunResult r = ComputePay(in, state, *rules);
    if (r.outcome == RunOutcome::Computed) return true;
    if (r.outcome == RunOutcome::Error)
        return Fail(err, r.error.field, r.error.value, r.error.message);
    // Any outcome other than Computed or Error is reported as an unknown job.
    return Fail(err, "job", std::to_string(in.job), "no such job");
}

const std::string_view kOutputHeader = FigureHeader();

char* WriteResultRow(char* p, const PayRecord& st) { return WriteFigureRow(p, st, ',', '\n'); }

void AppendResultRow(std::string& out, const PayRecord& st)
{
    // Sized for figures of at most 32 characters each, as kMaxResultRow assumes.
    char buf[kMaxResultRow];
    out.append(buf, static_cast<std::size_t>(WriteResultRow(buf, st) - buf));
}

std::string ResultTable(const PayRecord& st)
{
    char buf[kMaxResultRow];
    // Uses a newline between figures too, so the loop below can split them one per line in
    // FigureTable order.
    char* end = WriteFigureRow(buf, st, '\n', '\n');
    std::string out;
    char line[512];
    const char* p = buf;
    // Stops after kFigureCount figures or at the end of the written text, whichever comes first.
    for (int i = 0; i < kFigureCount && p < end; ++i) {
        const char* nl =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        std::string value(p, nl);
        p = nl + 1;
        const FigureInfo& f = FigureTable()[static_cast<std::size_t>(i)];
        // An empty figure shows as '-'. snprintf cuts any line past 511 characters.
        std::snprintf(line, sizeof line, "%-32s %16s   %s\n", std::string(f.name).c_str(),
                      value.empty() ? "-" : value.c_str(), std::string(f.caption).c_str());
        out += line;
    }
    return out;
}

}  // namespace tolvo::calc
