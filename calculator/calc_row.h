// One employee's situation as the calculator takes it (a CSV row or flags),
// its checks, and the figures written back as a CSV row.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures.h"
#include "pay.h"

namespace tolvo::calc {

enum class Column {
    Corps,
    Job,
    Echelon,
    Status,
    Spouse,
    Children,
    Older,
    PublicYears,
    OtherYears,
    Absence,
    Mutual,
    Martyr,
    HigherPost,
    Mark,
    // Document columns (batch slips only).
    Name,
    Employer,
    Month,
    Year,
    Bonus,
};

struct ColumnInfo {
    Column id;
    std::string_view name;  // CSV column name
    std::string_view flag;  // command-line flag without "--"
    bool document;
};
const std::vector<ColumnInfo>& Columns();
const ColumnInfo* FindColumn(std::string_view csvName);
const ColumnInfo* FindFlag(std::string_view flag);

// `text` on one line for a message: control bytes written as \n, \t, \0, \x1b...
std::string Escaped(std::string_view text);
// A bad value for an error line, in quotes: escaped, at most its first
// kQuotedCharacters characters, then how long it was.
inline constexpr std::size_t kQuotedCharacters = 80;
std::string Quoted(std::string_view value);
// A text cell a spreadsheet would take for a formula (=, +, -, @ first) is
// written after an apostrophe, as spreadsheets write such text; one that
// already begins with an apostrophe before one of those, or before another
// apostrophe, gets one more. Reading a name or employer takes exactly one off.
bool NeedsFormulaGuard(std::string_view text);
std::string_view WithoutFormulaGuard(std::string_view cell);

// The words of the word columns, in the order of their enums.
inline constexpr std::string_view kStatusNames[] = {"single", "married", "widowed"};
inline constexpr std::string_view kSpouseNames[] = {"idle", "working"};
inline constexpr std::string_view kNoYesNames[] = {"no", "yes"};

struct RowError {
    std::string column;
    std::string value;
    std::string message;
};

// A checked situation, ready for the engine.
struct CalcRow {
    PayInputs in;
    const RuleSet* rules = &DefaultRules();  // the set in force; kept by reset()
    int higherPostPoints = -1;  // -1: none
    bool hasMark = false;
    Decimal mark;
    bool commaMark = false;  // a ';' file: the mark may have a decimal comma; kept by reset()
    // Document texts.
    std::string name, employer, month, year;
    bool bonus = false;
    bool bonusGiven = false;
    // What a closed month paid for this row, under `rules`: its slip prints it.
    const PayRecord* paid = nullptr;

    // Back to the defaults, keeping the texts' storage for the next row.
    void reset()
    {
        in = PayInputs{};
        higherPostPoints = -1;
        hasMark = false;
        mark = Decimal{};
        bonus = bonusGiven = false;
        paid = nullptr;
        for (std::string* t : {&name, &employer, &month, &year}) t->clear();
    }
    // Applies one column's text; false with `err` filled when the text is not valid there.
    bool set(Column c, std::string_view text, RowError& err);
    // The same for a row's `count` columns in order, stopping at the first bad one.
    bool setAll(const Column* columns, const std::string_view* texts, std::size_t count,
                RowError& err);
    // Checks between columns, once every column is set.
    bool finish(RowError& err);
    // Computes the row into `state`.
    bool compute(PayRecord& state, RowError& err) const;

private:
    // set() for one column, written into the loop of setAll() (a row has a dozen).
    bool setOne(Column c, std::string_view text, RowError& err);
};

// The output header and one row of figures, as `tolvo-calc --csv` writes them.
extern const std::string_view kOutputHeader;
constexpr std::size_t kMaxResultRow = kFigureCount * 32 + 64;  // figures of at most 32 characters
char* WriteResultRow(char* dst, const PayRecord& st);
void AppendResultRow(std::string& out, const PayRecord& st);

// The readable table of single mode.
std::string ResultTable(const PayRecord& st);

}  // namespace tolvo::calc
