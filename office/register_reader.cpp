/*
 * Reads the register without writing it, over a connection opened with query_only. It answers the
 * staff lists, the absences, the rules a month was paid under and the paid rows of closed months.
 * Paid rows pass through ReadPaidLine and are counted against PaidCount, so a damaged file is
 * refused with a Damaged message rather than shown short or wrong. For the year reports, one
 * YearPayments query yields the rows and readYears hands them, month by month, to a
 * ServantYearGatherer. The gatherer passes each finished servant's year to a callback.
 */
#include "register_reader.h"

#include "paid_rows.h"
#include "sqlite_db.h"

namespace tolvo::office {

namespace {

// The SQL of each StaffOrder, in its order.
constexpr const char* kOrderColumns[] = {"name",
                                         "employer",
                                         "corps",
                                         "job",
                                         "echelon",
                                         "status",
                                         "children",
                                         "older",
                                         "public_years + other_years",
                                         "mutual",
                                         "martyr",
                                         "higher_post",
                                         "CAST(mark AS REAL)",
                                         "bonus",
                                         "id"};

// True when a step loop ended on SQLITE_DONE; any other code becomes the connection's error text
// and false, so one call tells a loop's end from its failure.
bool Failed(sqlite3* db, int rc, std::string& error)
{
    if (rc == SQLITE_DONE) return true;
    error = ErrorText(db, rc);
    return false;
}

}  // namespace

RegisterReader::~RegisterReader() = default;

std::unique_ptr<RegisterReader> RegisterReader::Open(const std::string& path, std::string& error)
{
    // Opens an existing file only; unlike Register::Open, it runs no header, version or table
    // checks.
    std::unique_ptr<RegisterReader> r(new RegisterReader);
    r->db_ = std::make_unique<Database>();
    if (!r->db_->open(path, false, error)) return nullptr;
    // Reads never change the file; sorting a large office stays in memory.
    if (!r->db_->exec("PRAGMA query_only = ON; PRAGMA temp_store = MEMORY", error)) return nullptr;
    return r;
}

bool RegisterReader::staffIds(StaffOrder order, bool descending, const std::string& namePart,
                              std::vector<std::int64_t>& ids, std::string& error) const
{
    ids.clear();
    const char* dir = descending ? " DESC" : "";
    std::string sql = "SELECT id FROM servants";
    // Matches the part anywhere in the name, both sides passed through SQLite's lower(), bound
    // once as ?1.
    if (!namePart.empty()) sql += " WHERE instr(lower(name), lower(?1)) > 0";
    // Ties are broken by id in the same direction, so equal keys keep one order; for example, name
    // descending gives ORDER BY name DESC, id DESC.
    sql += std::string(" ORDER BY ") + kOrderColumns[int(order)] + dir + ", id" + dir;
    Statement st(db_->handle(), sql);
    if (!st.ok()) {
        error = db_->lastError();
        return false;
    }
    if (!namePart.empty()) st.bind(1, namePart);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) ids.push_back(st.integer(0));
    return Failed(db_->handle(), rc, error);
}

bool RegisterReader::servant(std::int64_t id, Servant& out, std::string& error) const
{
    Statement st(db_->handle(),
                 std::string("SELECT id, ") + kServantColumns + " FROM servants WHERE id=?");
    st.bind(1, id);
    const int rc = st.step();
    if (rc == SQLITE_ROW) {
        out.id = st.integer(0);
        ReadServant(st, 1, out);
        return true;
    }
    // DONE with no row means the id is not stored, told apart from a failure of the file.
    error = rc == SQLITE_DONE ? "no such servant in the register" : ErrorText(db_->handle(), rc);
    return false;
}

bool RegisterReader::servantsAfter(std::int64_t afterId, int limit, std::vector<Servant>& out,
                                   std::string& error) const
{
    out.clear();
    Statement st(db_->handle(), std::string("SELECT id, ") + kServantColumns +
                                    " FROM servants WHERE id > ? ORDER BY id LIMIT ?");
    // Pages by id: pass the last id of one page as afterId for the next; at most `limit` servants
    // come back, in id order.
    st.bind(1, afterId).bind(2, std::int64_t{limit});
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        Servant& s = out.emplace_back();
        s.id = st.integer(0);
        ReadServant(st, 1, s);
    }
    return Failed(db_->handle(), rc, error);
}

bool RegisterReader::absences(YearMonth month, std::map<std::int64_t, int>& out,
                              std::string& error) const
{
    out.clear();
    Statement st(db_->handle(), "SELECT servant, days FROM absences WHERE month=?");
    st.bind(1, month.text());
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) out[st.integer(0)] = int(st.integer(1));
    return Failed(db_->handle(), rc, error);
}

int RegisterReader::absence(YearMonth month, std::int64_t servant) const
{
    Statement st(db_->handle(), "SELECT days FROM absences WHERE month=? AND servant=?");
    st.bind(1, month.text()).bind(2, servant);
    // Zero whenever the step yields no row.
    return st.step() == SQLITE_ROW ? int(st.integer(0)) : 0;
}

bool RegisterReader::paidRules(YearMonth month, std::shared_ptr<const RuleBook>& out,
                               std::string& error) const
{
    out.reset();
    Statement st(db_->handle(), "SELECT rules FROM months WHERE month=?");
    st.bind(1, month.text());
    const int rc = st.step();
    // A month with no months row gives true with an empty `out`, as does a month whose rules
    // column is NULL.
    if (rc == SQLITE_DONE) return true;
    if (rc != SQLITE_ROW) return Failed(db_->handle(), rc, error);
    if (st.isNull(0)) return true;
    auto paid = std::make_shared<RuleBook>();
    std::string why;
    // The stored text must load as a book of exactly one set; anything else is damage.
    if (!LoadRules(st.text(0), "register", *paid, why) || paid->sets.size() != 1) {
        error = "the register file is damaged (the rules " + month.text() +
                " was paid under do not read)";
        return false;
    }
    out = std::move(paid);
    return true;
}

bool RegisterReader::paidRows(YearMonth month, std::vector<std::int64_t>& seqs,
                              std::string& error) const
{
    seqs.clear();
    Statement st(db_->handle(), "SELECT seq FROM payments WHERE month=? ORDER BY seq");
    st.bind(1, month.text());
    int rc;
    // The places run 0, 1, 2... and are as many as the month paid: a damaged
    // file is refused, never shown short.
    bool inOrder = true;
    while ((rc = st.step()) == SQLITE_ROW) {
        // Example: seqs 0, 1, 3 turn inOrder false at 3, since the third place must be 2.
        inOrder = inOrder && st.integer(0) == std::int64_t(seqs.size());
        seqs.push_back(st.integer(0));
    }
    if (!Failed(db_->handle(), rc, error)) return false;
    std::int64_t paid = 0;
    if (const int c = PaidCount(db_->handle(), month, paid); c != SQLITE_OK)
        return Failed(db_->handle(), c, error);
    // Either a gap or a total different from PaidCount clears seqs and refuses the month.
    if (!inOrder || std::int64_t(seqs.size()) != paid) {
        error = Damaged(PaidShort(month, std::int64_t(seqs.size()), paid));
        seqs.clear();
        return false;
    }
    return true;
}

bool RegisterReader::paidLines(YearMonth month, std::int64_t fromSeq, int limit,
                               const RuleSet& rules, std::vector<RunLine>& out, std::string& error,
                               std::int64_t* next) const
{
    out.clear();
    Statement st(db_->handle(),
                 std::string("SELECT servant, ") + kServantColumns +
                     ", absence, figures, net, seq FROM payments WHERE month=? AND seq >= ? "
                     "ORDER BY seq LIMIT ?");
    // Pages by seq: rows from fromSeq on, at most `limit` of them, in seq order.
    st.bind(1, month.text()).bind(2, fromSeq).bind(3, std::int64_t{limit});
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        RunLine& line = out.emplace_back();
        std::string damage;
        if (!ReadPaidLine(st, month, rules, line, damage)) {
            error = Damaged(damage);
            return false;
        }
        // Column 4 + kServantColumnCount is seq, after servant, the servant's columns, absence,
        // figures and net; `next` becomes one past the last seq read and is left alone when no row
        // comes back.
        if (next) *next = st.integer(4 + kServantColumnCount) + 1;
    }
    return Failed(db_->handle(), rc, error);
}

namespace {

// A year's payments: each closed month of the year in servant order; a
// servant since removed has no id and is told apart by name, as the year's
// statement tells them.
std::string YearPayments(const char* who)
{
    // `who` is pasted into the SQL, so its places come before the month bounds; ordering by
    // servant, then name, keeps each servant's months together for the gatherer, and each removed
    // servant's too.
    return std::string("SELECT servant, ") + kServantColumns +
           ", absence, figures, net, month FROM payments WHERE " + who +
           " AND month BETWEEN ? AND ? ORDER BY servant, name, month, seq";
}

}  // namespace

bool RegisterReader::readYears(
    Statement& st, int year, const YearRules& rules,
    const std::function<bool(std::int64_t servant, report::ServantYear& s)>& take,
    std::string& error) const
{
    ServantYearGatherer years(year);
    int rc;
    RunLine line;
    while ((rc = st.step()) == SQLITE_ROW) {
        // The month is the column after net.
        const std::string monthText = st.text(4 + kServantColumnCount);
        YearMonth month;
        // A month that does not parse, lies outside the year, or has no set in `rules` counts as
        // not closed; `rules` holds one entry per month, January at index 0.
        const RuleSet* set = YearMonth::parse(monthText, month) && month.year == year
                                 ? rules[std::size_t(month.month - 1)]
                                 : nullptr;
        if (!set) {
            error = Damaged("a payment of " + calc::Escaped(monthText) + ", a month not closed");
            return false;
        }
        // Reset so that nothing from the previous row carries into this one.
        line = RunLine{};
        std::string damage;
        if (!ReadPaidLine(st, month, *set, line, damage)) {
            error = Damaged(damage);
            return false;
        }
        // A false from `take` stops the read at once and returns false.
        if (!years.add(line, month, take)) return false;
    }
    if (!Failed(db_->handle(), rc, error)) return false;
    // The last servant is held until the rows run out, so finish() hands it over.
    return years.finish(take);
}

bool RegisterReader::servantYears(int year, std::int64_t firstId, std::int64_t lastId,
                                  const YearRules& rules,
                                  std::map<std::int64_t, report::ServantYear>& out,
                                  std::string& error) const
{
    out.clear();
    Statement st(db_->handle(), YearPayments("servant BETWEEN ? AND ?"));
    // Places 1 and 2 are the id range from `who`; places 3 and 4 are the year's first and last
    // month as text.
    st.bind(1, firstId)
        .bind(2, lastId)
        .bind(3, YearMonth{year, 1}.text())
        .bind(4, YearMonth{year, 12}.text());
    return readYears(
        st, year, rules,
        [&](std::int64_t servant, report::ServantYear& s) {
            // One servant's month twice: the file says two payments of one month.
            if (!out.emplace(servant, std::move(s)).second) {
                error = Damaged("a servant paid twice in a month of " + std::to_string(year));
                return false;
            }
            return true;
        },
        error);
}

bool RegisterReader::removedYears(int year, const YearRules& rules,
                                  std::vector<report::ServantYear>& out, std::string& error) const
{
    out.clear();
    Statement st(db_->handle(), YearPayments("servant IS NULL"));
    // This `who` has no place, so the month bounds are places 1 and 2.
    st.bind(1, YearMonth{year, 1}.text()).bind(2, YearMonth{year, 12}.text());
    return readYears(
        st, year, rules,
        [&](std::int64_t, report::ServantYear& s) {
            // The servant argument is not used here; removed servants are kept in the order the
            // gatherer finishes them.
            out.push_back(std::move(s));
            return true;
        },
        error);
}

}  // namespace tolvo::office
