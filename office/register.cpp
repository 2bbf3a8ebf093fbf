/*
 * Opens, checks and changes the register file. Open refuses anything that is not a sound register
 * of a version it knows, then turns on foreign keys and the WAL log and migrates an older file to
 * kSchemaVersion. Every write goes through change(), which wraps a body in one IMMEDIATE
 * transaction and records in failure_ whether a failure came from the file or from the request. A
 * servant is checked by validate() against checkRules() before add() or update() stores it.
 * update() and remove() must each touch exactly one row.
 */
#include "register.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "document_request.h"
#include "safe_file.h"
#include "schema.h"
#include "sqlite_db.h"

namespace tolvo::office {

namespace {

// The 16 bytes every SQLite 3 database file begins with; Open compares a non-empty file's head
// with them before SQLite opens it, so a file of another kind is refused untouched.
constexpr char kSqliteMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                   'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// The tables each version of the register holds, by name; a file whose tables
// are not those of its version is damaged, whatever else it holds.
bool TablesOfVersion(Database& db, std::int64_t version, std::string& why)
{
    // Indexed by register version, 0 to kSchemaVersion, and compared with the table names joined
    // by commas in name order; version 0 expects no tables at all.
    static const char* const kTables[] = {"", "servants", "absences,months,payments,servants",
                                          "absences,months,payments,servants",
                                          "absences,months,payments,servants"};
    // Raising kSchemaVersion without a row here stops the build.
    static_assert(std::size(kTables) == Register::kSchemaVersion + 1);
    // The columns later versions added to the months.
    static const char* const kMonthColumns[] = {"", "", "", "rules", "rules,servants"};
    std::string found;
    Statement st(db.handle(),
                 "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY name");
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) found += (found.empty() ? "" : ",") + st.text(0);
    if (rc != SQLITE_DONE) {
        why = ErrorText(db.handle(), rc);
        return false;
    }
    std::string added;
    // Versions 0 and 1 are not asked about a months table, so `added` stays empty and matches
    // their empty entries.
    if (version >= 2) {
        Statement cols(db.handle(),
                       "SELECT name FROM pragma_table_info('months') WHERE name NOT IN "
                       "('month', 'closed_at') ORDER BY name");
        while ((rc = cols.step()) == SQLITE_ROW) added += (added.empty() ? "" : ",") + cols.text(0);
        if (rc != SQLITE_DONE) {
            why = ErrorText(db.handle(), rc);
            return false;
        }
    }
    // Example: a version 4 file must list exactly absences,months,payments,servants, and its
    // months columns besides month and closed_at must be exactly rules,servants; an extra table or
    // a missing rules column fails.
    if (found == kTables[version] && added == kMonthColumns[version]) return true;
    why = "the register file is damaged (its tables are not those of register version " +
          std::to_string(version) + ")";
    return false;
}

}  // namespace

Register::~Register() = default;

std::unique_ptr<Register> Register::Open(const std::string& path, std::string& error,
                                         IfMissing missing)
{
    // Every refusal is prefixed with the path and returns an empty pointer.
    auto fail = [&](const std::string& why) {
        error = path + ": " + why;
        return std::unique_ptr<Register>();
    };
    // The file by its UTF-8 name on every system (Arabic names on Windows too).
    const std::filesystem::path file = files::PathOf(path);
    std::error_code ec;
    // With an error_code, status does not throw; a file that cannot be examined reads as not
    // existing.
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    const bool exists = std::filesystem::exists(status);
    if (!exists && missing == IfMissing::Refuse)
        return fail("no such register (a new one is made by importing its staff)");
    // A new file needs its folder; the parent is '.' for a bare file name.
    if (!exists &&
        !std::filesystem::is_directory(
            file.has_parent_path() ? file.parent_path() : std::filesystem::path("."), ec))
        return fail("cannot make the register: its folder does not exist");
    if (exists) {
        if (!std::filesystem::is_regular_file(status)) return fail("not a regular file");
        // An empty file skips the header test and reaches SQLite as a blank register.
        if (std::filesystem::file_size(file, ec) > 0) {
            char head[16] = {};
            std::ifstream f(file, std::ios::binary);
            if (!f) return fail(std::string("cannot read the file: ") + std::strerror(errno));
            f.read(head, sizeof head);
            // A file shorter than 16 bytes, or with any other head, is not a database.
            if (f.gcount() != sizeof head || std::memcmp(head, kSqliteMagic, sizeof head) != 0)
                return fail("not a Tolvo register (not a database file)");
        }
    }
    std::unique_ptr<Register> reg(new Register);
    reg->path_ = path;
    reg->db_ = std::make_unique<Database>();
    Database& db = *reg->db_;
    std::string why;
    // The second argument is true only when no file was found.
    if (!db.open(path, !exists, why)) return fail(why);
    std::int64_t app = 0, version = 0, objects = 0;
    if (!db.scalar("PRAGMA application_id", app, why) ||
        !db.scalar("PRAGMA user_version", version, why) ||
        !db.scalar("SELECT count(*) FROM sqlite_master", objects, why)) {
        // SQLite keeps its log beside the file: a folder it cannot write is the
        // cause, where its own words would blame the file.
        const std::filesystem::path folder =
            file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (::access(folder.string().c_str(), W_OK) != 0)
            return fail("its folder cannot be written (" + std::string(std::strerror(errno)) +
                        "): the register keeps its log beside it");
        return fail(why);
    }
    // All three zero marks a blank file, which Migrate builds up from version 0; anything else
    // must carry the register's application id.
    const bool blank = app == 0 && version == 0 && objects == 0;
    if (app != kApplicationId && !blank)
        return fail("not a Tolvo register (a database of another program)");
    if (version > kSchemaVersion)
        return fail("made by a newer version of Tolvo (register version " +
                    std::to_string(version) + "; this version reads up to " +
                    std::to_string(kSchemaVersion) + "): open it with that version");
    // No version of Tolvo wrote a negative one.
    if (version < 0)
        return fail("the register file is damaged (register version " + std::to_string(version) +
                    ")");
    // The table check and quick_check run only on a file with content; a blank file has nothing to
    // check.
    if (!blank && !TablesOfVersion(db, version, why)) return fail(why);
    if (!blank) {
        // quick_check yields a single 'ok' row when it finds no damage, else rows that describe
        // it.
        Statement check(db.handle(), "PRAGMA quick_check");
        const int rc = check.step();
        if (rc != SQLITE_ROW) return fail(ErrorText(db.handle(), rc));
        if (check.text(0) != "ok") return fail("the register file is damaged (corrupt)");
    }
    // SQLite sets foreign keys per connection, so they are turned on at every open.
    if (!db.exec("PRAGMA foreign_keys = ON", why)) return fail(why);
    // Only a file found good is written: the log mode, then the steps up to date.
    if (!db.exec("PRAGMA journal_mode = WAL", why)) return fail(why);
    // The migration runs inside change(), so a failure part-way rolls the file back to its old
    // version.
    if (version < kSchemaVersion &&
        !reg->change([&](std::string& e) { return Migrate(db, int(version), kSchemaVersion, e); },
                     why))
        return fail(why);
    return reg;
}

bool Register::change(const std::function<bool(std::string&)>& body, std::string& error)
{
    // Each call starts as a Request failure; only a failed BEGIN or COMMIT, or a body that calls
    // fileError(), turns it into File.
    failure_ = Failure::Request;
    // IMMEDIATE takes the write lock before the body runs, so a file held by another writer fails
    // here with nothing done.
    if (!db_->exec("BEGIN IMMEDIATE", error)) {
        failure_ = Failure::File;
        return false;
    }
    std::string ignored;
    // The body's own message is kept; the rollback's result goes to `ignored` so it cannot
    // overwrite it.
    if (!body(error)) {
        db_->exec("ROLLBACK", ignored);
        return false;
    }
    if (db_->exec("COMMIT", error)) return true;
    // SQLite can leave the transaction open after a failed COMMIT (a busy commit does), so it is
    // rolled back to leave the connection usable.
    failure_ = Failure::File;
    db_->exec("ROLLBACK", ignored);
    return false;
}

// Runs a statement that must touch exactly one servant.
bool Register::stepOnOneServant(Statement& st, std::string& error) const
{
    const int rc = st.step();
    if (rc != SQLITE_DONE) {
        error = fileError(rc);
        return false;
    }
    // sqlite3_changes counts the rows the last statement changed: 0 means no servant has the id,
    // which stays a Request failure.
    if (sqlite3_changes(db_->handle()) != 1) {
        error = "no such servant in the register";
        return false;
    }
    return true;
}

Database& Register::database() const { return *db_; }

std::string Register::fileError(int rc) const
{
    // failure_ is mutable so that const readers can record a failure of the file.
    failure_ = Failure::File;
    return ErrorText(db_->handle(), rc);
}

const RuleSet& Register::checkRules() const
{
    const RuleSet* set = book_->inForce(YearMonth::current());
    return set ? *set : book_->sets.back();
}

bool Register::servants(std::vector<Servant>& out, std::string& error) const
{
    // Reset here because this call is not wrapped in change(), which would reset it.
    failure_ = Failure::Request;
    out.clear();
    Statement st(db_->handle(),
                 std::string("SELECT id, ") + kServantColumns + " FROM servants ORDER BY id");
    // A statement that does not prepare reports the connection's extended code as a file failure.
    if (!st.ok()) {
        error = fileError(sqlite3_extended_errcode(db_->handle()));
        return false;
    }
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        Servant& s = out.emplace_back();
        s.id = st.integer(0);
        ReadServant(st, 1, s);
    }
    if (rc == SQLITE_DONE) return true;
    error = fileError(rc);
    return false;
}

bool Register::validate(const Servant& s, calc::RowError& e) const
{
    // An empty name is refused before anything else, with an empty value.
    if (s.name.empty()) {
        e = {"name", "", "a servant needs a name"};
        return false;
    }
    std::string why;
    // Name and employer must each be text a document can print; the first that fails names its
    // column.
    for (const auto& [column, text] : {std::pair{"name", &s.name}, {"employer", &s.employer}})
        if (!report::DocumentText(*text, why)) {
            e = {column, *text, why};
            return false;
        }
    const RuleSet& rules = checkRules();
    // The servant becomes a calculator row under the checking rules; finish() and ValidateInputs
    // catch what the calculator and the situation model would refuse.
    calc::CalcRow row = s.row(rules);
    if (!row.finish(e)) return false;
    if (auto bad = ValidateInputs(row.in, rules)) {
        e = {bad->field, bad->value, bad->message};
        return false;
    }
    // The bonus on the slips needs a mark the slip can print, as the pay-slip
    // dialog asks: one given, within the ceiling of the servant's category.
    if (s.bonus && !s.mark) {
        e = {"bonus", "yes", "the performance bonus needs a mark"};
        return false;
    }
    // The ceiling depends on the category that the servant's job has in its corps, under the same
    // rules.
    const CorpsRules* corps = rules.corpsRules(s.in.corps);
    const int ceiling = corps->ceilingFor(corps->categoryOf(s.in.job));
    // A compare above zero means the mark exceeds the ceiling; without the bonus, a mark is never
    // checked against it.
    if (s.bonus && s.mark->compare(ceiling) > 0) {
        char text[40];
        *WriteMarkText(text, *s.mark) = '\0';
        e = {"mark", text,
             std::string("the mark ") + text + " is above the performance ceiling of " +
                 std::to_string(ceiling)};
        return false;
    }
    return true;
}

bool Register::check(const Servant& s, std::string& error) const
{
    calc::RowError e;
    if (validate(s, e)) return true;
    error = RowErrorText(e);
    return false;
}

bool Register::add(Servant& s, std::string& error)
{
    // Checked outside the transaction, so an invalid servant never opens one.
    if (!check(s, error)) return false;
    return change(
        [&](std::string& e) {
            // The sixteen places must match the columns kServantColumns names; BindServant fills
            // them from place 1.
            Statement st(db_->handle(), std::string("INSERT INTO servants(") + kServantColumns +
                                            ") VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            BindServant(st, 1, s);
            const int rc = st.step();
            if (rc != SQLITE_DONE) {
                e = fileError(rc);
                return false;
            }
            // Read inside the transaction, before anything else can insert on the connection.
            s.id = sqlite3_last_insert_rowid(db_->handle());
            return true;
        },
        error);
}

bool Register::update(const Servant& s, std::string& error)
{
    if (!check(s, error)) return false;
    return change(
        [&](std::string& e) {
            Statement st(db_->handle(),
                         "UPDATE servants SET name=?, employer=?, corps=?, job=?, echelon=?, "
                         "status=?, spouse=?, children=?, older=?, public_years=?, other_years=?, "
                         "mutual=?, martyr=?, higher_post=?, mark=?, bonus=? WHERE id=?");
            // BindServant fills places 1 to 16, so the SET list must name the columns in the order
            // it binds them; the id takes place 17.
            BindServant(st, 1, s);
            st.bind(17, s.id);
            return stepOnOneServant(st, e);
        },
        error);
}

bool Register::remove(std::int64_t id, std::string& error)
{
    return change(
        [&](std::string& e) {
            Statement st(db_->handle(), "DELETE FROM servants WHERE id=?");
            st.bind(1, id);
            return stepOnOneServant(st, e);
        },
        error);
}

}  // namespace tolvo::office
