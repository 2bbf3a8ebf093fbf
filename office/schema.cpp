#include "schema.h"

#include <array>

#include "sqlite_db.h"

namespace tolvo::office {

namespace {

// Each step as it was shipped: a step never changes once released, a new
// version adds one.
constexpr std::array<const char*, 4> kSteps = {
    // 1: the staff.
    "CREATE TABLE servants("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL, employer TEXT NOT NULL,"
    " corps INTEGER NOT NULL, job INTEGER NOT NULL, echelon INTEGER NOT NULL,"
    " status INTEGER NOT NULL, spouse INTEGER NOT NULL, children INTEGER NOT NULL,"
    " older INTEGER NOT NULL, public_years INTEGER NOT NULL, other_years INTEGER NOT NULL,"
    " mutual INTEGER NOT NULL, martyr INTEGER NOT NULL, higher_post INTEGER, mark TEXT,"
    " bonus INTEGER NOT NULL);"
    "CREATE INDEX servants_by_name ON servants(name);",
    // 2: the months: absences entered, months closed and what each servant was
    // paid, with the situation it was paid for.
    "CREATE TABLE absences("
    " month TEXT NOT NULL,"
    " servant INTEGER NOT NULL REFERENCES servants(id) ON DELETE CASCADE,"
    " days INTEGER NOT NULL CHECK(days >= 0),"
    " PRIMARY KEY(month, servant));"
    "CREATE TABLE months(month TEXT PRIMARY KEY, closed_at TEXT NOT NULL);"
    "CREATE TABLE payments("
    " month TEXT NOT NULL REFERENCES months(month) ON DELETE CASCADE,"
    " seq INTEGER NOT NULL,"
    " servant INTEGER REFERENCES servants(id) ON DELETE SET NULL,"
    " name TEXT NOT NULL, employer TEXT NOT NULL,"
    " corps INTEGER NOT NULL, job INTEGER NOT NULL, echelon INTEGER NOT NULL,"
    " status INTEGER NOT NULL, spouse INTEGER NOT NULL, children INTEGER NOT NULL,"
    " older INTEGER NOT NULL, public_years INTEGER NOT NULL, other_years INTEGER NOT NULL,"
    " mutual INTEGER NOT NULL, martyr INTEGER NOT NULL, higher_post INTEGER, mark TEXT,"
    " bonus INTEGER NOT NULL, absence INTEGER NOT NULL,"
    " figures TEXT NOT NULL, net INTEGER NOT NULL,"
    " PRIMARY KEY(month, seq));"
    "CREATE INDEX payments_by_servant ON payments(servant);",
    // 3: the set of rules each month was paid under, so that its documents print
    // what was paid (NULL for months closed before).
    "ALTER TABLE months ADD COLUMN rules TEXT;",
    // 4: how many servants each month paid, so that a month read short is
    // known (NULL for months closed before).
    "ALTER TABLE months ADD COLUMN servants INTEGER;",
};

}  // namespace

bool Migrate(Database& db, int from, int to, std::string& error)
{
    for (int v = from; v < to; ++v)
        if (!db.exec(kSteps[static_cast<std::size_t>(v)], error)) return false;
    return db.exec("PRAGMA user_version = " + std::to_string(to) +
                       "; PRAGMA application_id = " + std::to_string(kApplicationId) + ";",
                   error);
}

}  // namespace tolvo::office
