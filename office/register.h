// The office's register: the staff, the months closed with what each servant
// was paid, and the arrears when the rules of a paid month change. One SQLite
// file; every change one transaction. Plain C++: the windows and tolvo-calc
// share it.
//
// This class owns the file and the staff. What is built on it has its own
// files, which reach the file through the small interface at the end of the
// class: the staff as CSV (staff_csv.h), the month's run, its absences,
// closing and reopening (month.h), the arrears (arrears.h) and the documents
// of what was paid (paid_ledger.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules.h"
#include "servant.h"

namespace tolvo::office {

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

    // ------------------------------------- for what is built on the register
    // The connection its statements run on.
    Database& database() const;
    // Runs `body` as one transaction: all of it is stored, or nothing.
    bool change(const std::function<bool(std::string&)>& body, std::string& error);
    // What the call under way failed on; each call starts on Request.
    void failOn(Failure failure) const { failure_ = failure; }
    // SQLite's failure `rc` as a message; the call failed on the file.
    std::string fileError(int rc) const;
    // The set a servant is checked with: the one in force today, else the latest.
    const RuleSet& checkRules() const;

private:
    Register() = default;
    bool stepOnOneServant(Statement& st, std::string& error) const;

    mutable Failure failure_ = Failure::Request;
    std::unique_ptr<Database> db_;
    std::string path_;
    const RuleBook* book_ = &BuiltinRuleBook();
};

}  // namespace tolvo::office
