// The office's register: the staff, the months closed with what each servant
// was paid, and the arrears when the rules of a paid month change. One SQLite
// file; every change one transaction. Plain C++: the windows and tolvo-calc
// share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "arrears_values.h"
#include "calc_row.h"
#include "ledger.h"
#include "pay.h"
#include "rules.h"

namespace tolvo::office {

struct Servant {
    std::int64_t id = 0;  // 0 until stored
    std::string name, employer;
    PayInputs in;  // `absence` is the month's, not the servant's
    int higherPost = -1;  // index points of a higher post, -1 for none
    std::optional<Decimal> mark;  // the usual performance mark
    bool bonus = false;  // the performance bonus on the slips

    // The calculator's row of this servant, for `rules` and a month's absence.
    calc::CalcRow row(const RuleSet& rules, int absence = 0) const;
};

// A line the import refused, as the calculator names a bad row.
struct RefusedLine {
    long line = 0;
    calc::RowError error;
};

// The figures of a month's table, exactly.
struct RunAmounts {
    Money gross, deductions, family, absence, net;
    RunAmounts& operator+=(const RunAmounts& o);
};
RunAmounts AmountsOf(const PayRecord& st);

struct RunLine {
    std::int64_t servant = 0;  // 0 when paid to a servant since removed
    std::string name, employer;
    calc::CalcRow row;  // the situation computed, with the month's absence
    PayRecord state;
    RunAmounts amounts;
    std::string figures;  // the calculator's figures row (without line end)
    std::string error;  // empty when computed
};

struct MonthRun {
    YearMonth month;
    bool closed = false;  // the lines are what was paid
    // The set a closed month was paid under, where the register keeps it; the
    // lines' rules point into it.
    std::shared_ptr<const RuleBook> paidRules;
    std::vector<RunLine> lines;  // register order
    RunAmounts totals;
    bool complete() const;  // every servant computed
};

struct ArrearsLine {
    std::int64_t servant = 0;
    std::string name, employer;  // as paid
    YearMonth month;
    Money paid, owed;
    Money difference() const { return owed - paid; }
};

// "-12.50": an amount to the cent, with more decimals only if it has them.
std::string AmountText(Money m);

class Database;
class Statement;

class Register {
public:
    static constexpr int kSchemaVersion = 4;

    // Opens the register at `path`; where there is no file, makes a new one or
    // refuses, as asked (an empty file is a new register). A file from a newer
    // program, a damaged file or a file that is not a register is refused with
    // a message and left exactly as it was.
    enum class IfMissing { Create, Refuse };
    static std::unique_ptr<Register> Open(const std::string& path, std::string& error,
                                          IfMissing missing = IfMissing::Create);
    ~Register();

    const std::string& path() const { return path_; }
    // What the last failed call failed on: the register's file (unreadable,
    // damaged, full, in use), the file given to it (a CSV that cannot be read),
    // or what was asked of it (a servant, a month, the rules).
    enum class Failure { Request, File, Source };
    Failure failure() const { return failure_; }
    // The rules the changes are checked with and the months computed under.
    void setRules(const RuleBook& book) { book_ = &book; }
    const RuleBook& rules() const { return *book_; }

    // ----------------------------------------------------------- the staff
    bool servants(std::vector<Servant>& out, std::string& error) const;
    // Checks through the situation model, then stores; `s.id` set on success.
    bool add(Servant& s, std::string& error);
    bool update(const Servant& s, std::string& error);
    bool remove(std::int64_t id, std::string& error);
    // Checks a servant as add() would, without storing: through the
    // calculator's row and the situation model's bounds.
    bool validate(const Servant& s, calc::RowError& error) const;
    bool check(const Servant& s, std::string& error) const;

    // Imports every row of a CSV (tolvo-calc's columns plus name and employer)
    // or nothing: any refused line is listed in `refused` and none is stored.
    // False with `error` for a file that cannot be read or stored.
    // A file that cannot be read is named `source`.
    bool importCsv(std::FILE* in, std::vector<RefusedLine>& refused, std::string& error,
                   char delimiter = 0, const std::string& source = "the file");
    // The staff as a CSV the import reads back.
    bool exportCsv(std::string& out, std::string& error) const;

    // ------------------------------------------------------ the month's run
    // Every servant with the month's set of rules and absences, or, for a
    // closed month, what was paid.
    bool run(YearMonth month, MonthRun& out, std::string& error) const;
    // Days of absence of a servant in an open month, checked as the window checks them.
    bool setAbsence(YearMonth month, std::int64_t servant, int days, std::string& error);
    // The days of absence of a CSV (`name` and `days`, as a spreadsheet writes
    // it), each servant named once, stored with the open month as setAbsence()
    // stores them: all of them or, with any line refused (listed), none.
    bool importAbsences(YearMonth month, std::FILE* in, std::vector<RefusedLine>& refused,
                        std::string& error, const std::string& source = "the file");
    bool isClosed(YearMonth month) const;
    std::vector<YearMonth> closedMonths() const;
    // Stores the month's figures as paid; refused when a servant cannot be computed.
    bool close(YearMonth month, std::string& error);
    // Forgets what was paid in a month, so that it can be run again.
    bool reopen(YearMonth month, std::string& error);

    // ------------------------------------------- the month's and year's documents
    // What a closed month paid, a line at a time in register order, each read
    // and checked as run() reads a closed month; `take` returning false stops.
    // Refused for an open month: these documents print what was paid.
    bool eachPaid(YearMonth month, const std::function<bool(RunLine&)>& take,
                  std::string& error) const;
    // The journal of a closed month: its heading, then its lines.
    bool journalHeading(YearMonth month, report::LedgerHeading& out, std::string& error) const;
    bool journal(YearMonth month, const std::function<bool(const report::LedgerLine&)>& take,
                 std::string& error) const;
    // The month's withholdings: its journal's totals.
    bool withholdings(YearMonth month, report::Withholdings& out, std::string& error) const;
    // The months of `year` closed; refused when none is.
    bool closedInYear(int year, report::ClosedMonths& out, std::string& error) const;
    // Each servant paid in a closed month of `year`, in register order (those
    // since removed last, by name), with every closed month's figures.
    bool year(int year, const std::function<bool(const report::ServantYear&)>& take,
              std::string& error) const;

    // ------------------------------------------------------------ arrears
    // Each servant and closed month: paid, and owed under the rules now set.
    bool arrears(std::vector<ArrearsLine>& out, std::string& error) const;

private:
    Register() = default;
    const RuleSet& checkRules() const;
    bool change(const std::function<bool(std::string&)>& body, std::string& error);
    // SQLite's failure `rc` as a message; the call failed on the file.
    std::string fileError(int rc) const;
    bool stepOnOneServant(Statement& st, std::string& error) const;
    // The days of each servant into the month's absences, inside a change.
    bool storeAbsences(YearMonth month, const std::vector<std::pair<std::int64_t, int>>& days,
                       std::string& error);
    // A closed month's paid rows, each checked as it is read.
    bool readPaid(YearMonth month, const RuleSet& rules, MonthRun& out, std::string& error) const;
    bool eachPaidUnder(YearMonth month, const RuleSet& rules,
                       const std::function<bool(RunLine&)>& take, std::string& error) const;
    // The set a month is computed under: the one a closed month was paid
    // under where the register keeps it (into `keep`), else the one in force.
    const RuleSet* monthRules(YearMonth month, bool closed, std::shared_ptr<const RuleBook>& keep,
                              std::string& error) const;

    mutable Failure failure_ = Failure::Request;
    std::unique_ptr<Database> db_;
    std::string path_;
    const RuleBook* book_ = &BuiltinRuleBook();
};

// The month's table as CSV: a `name` column, then the calculator's figures.
std::string RunCsv(const MonthRun& run);
// The journal as CSV: name, job, corps, category, echelon, then its amount
// columns; a line a servant.
std::string JournalCsvHeader();
void AppendJournalCsv(std::string& out, const report::LedgerLine& line);
// The withholdings as CSV: the header and the month's line.
std::string WithholdingsCsv(const report::Withholdings& w);
// Each servant's year as CSV: name,month,gross,social_security,income_tax,
// mutual,net, a line a month paid then the year's total (its month the year).
std::string YearCsvHeader();
void AppendYearCsv(std::string& out, const report::ServantYear& s);
// The arrears as CSV: name,month,paid,owed,difference.
std::string ArrearsCsv(const std::vector<ArrearsLine>& lines);
// The lines of each servant, in the order arrears() gives them, as one statement.
std::vector<report::ArrearsStatement> ArrearsStatements(const std::vector<ArrearsLine>& lines);

}  // namespace tolvo::office
