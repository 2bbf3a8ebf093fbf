// The register read a piece at a time, for views that show a few rows of a
// large office: the order of the rows first (ids only), then each row as it
// is shown. A connection of its own that only reads: the Register writes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ledger.h"
#include "run_lines.h"

namespace tolvo::office {

class Statement;

// A column of the staff the rows can be ordered by, as the staff table shows them.
enum class StaffOrder {
    Name,
    Employer,
    Corps,
    Job,
    Echelon,
    Status,
    Children,
    Older,
    Years,
    Mutual,
    Martyr,
    HigherPost,
    Mark,
    Bonus,
    Register,  // the order servants were added in
};

class RegisterReader {
public:
    // Opens the register at `path`, which the Register has already opened and
    // checked; false with `error` when the file cannot be read.
    static std::unique_ptr<RegisterReader> Open(const std::string& path, std::string& error);
    ~RegisterReader();

    // The ids of the servants whose name holds `namePart` (every one when it is
    // empty, letters compared without case), in `order`, then by id.
    bool staffIds(StaffOrder order, bool descending, const std::string& namePart,
                  std::vector<std::int64_t>& ids, std::string& error) const;
    // One servant; false when there is none by that id.
    bool servant(std::int64_t id, Servant& out, std::string& error) const;
    // Up to `limit` servants after `afterId`, in register order (by id).
    bool servantsAfter(std::int64_t afterId, int limit, std::vector<Servant>& out,
                       std::string& error) const;
    // Every servant's days of absence entered in `month`.
    bool absences(YearMonth month, std::map<std::int64_t, int>& out, std::string& error) const;
    int absence(YearMonth month, std::int64_t servant) const;

    // The set a closed month was paid under, where the register keeps it (null
    // for months closed before it kept them).
    bool paidRules(YearMonth month, std::shared_ptr<const RuleBook>& out, std::string& error) const;
    // The places of the rows paid in a closed month, in their order.
    bool paidRows(YearMonth month, std::vector<std::int64_t>& seqs, std::string& error) const;
    // Up to `limit` paid rows of `month` from place `fromSeq` on, read back into
    // lines computed under `rules` (the set the month was paid under); `next`,
    // when given, receives the place after the last row read.
    bool paidLines(YearMonth month, std::int64_t fromSeq, int limit, const RuleSet& rules,
                   std::vector<RunLine>& out, std::string& error,
                   std::int64_t* next = nullptr) const;

    // The set each month of a year is read under: a closed month's, null for
    // a month not closed.
    using YearRules = std::array<const RuleSet*, 12>;
    // The closed months of `year` paid to the servants still in the register
    // with ids from `firstId` to `lastId`, each row read under its month's set
    // and checked as what was paid; a servant not paid that year is not in `out`.
    bool servantYears(int year, std::int64_t firstId, std::int64_t lastId, const YearRules& rules,
                      std::map<std::int64_t, report::ServantYear>& out, std::string& error) const;
    // The servants since removed who were paid in `year`, by name, as the
    // year's statement lists them (a month paid twice under one name is two).
    bool removedYears(int year, const YearRules& rules, std::vector<report::ServantYear>& out,
                      std::string& error) const;

private:
    RegisterReader() = default;
    // Each servant's year from the payments `st` reads (ordered by servant,
    // name and month), to `take`; false with `error` on a damaged row.
    bool readYears(Statement& st, int year, const YearRules& rules,
                   const std::function<bool(std::int64_t servant, report::ServantYear& s)>& take,
                   std::string& error) const;
    std::unique_ptr<class Database> db_;
};

}  // namespace tolvo::office
