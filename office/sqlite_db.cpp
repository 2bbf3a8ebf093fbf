/*
 * Wraps SQLite calls so that each failure becomes a readable message. ErrorText maps result codes
 * to texts, Statement owns one prepared statement for binding, stepping and reading columns, and
 * Database owns the connection, opening it with extended result codes and a busy timeout that
 * every statement and exec made on it then uses.
 */
#include "sqlite_db.h"

#include <cstring>

namespace tolvo::office {

std::string ErrorText(sqlite3* db, int code)
{
    // The connection reports extended codes, so the low byte is taken to get the primary code;
    // SQLITE_IOERR_WRITE, for instance, falls under SQLITE_IOERR.
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "the register is in use by another program (locked): close it there and try again";
    if (primary == SQLITE_CORRUPT) return "the register file is damaged (corrupt)";
    if (primary == SQLITE_NOTADB) return "the file is not a register";
    if (primary == SQLITE_FULL) return "the disk is full";
    if (primary == SQLITE_READONLY) return "the register file cannot be written (read-only)";
    // The system's own cause where there is one: "unable to open database file"
    // says nothing of a folder that cannot be written.
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_CANTOPEN)
        return std::string("cannot open the register or the log beside it: ") +
               (system ? std::strerror(system) : "the file or its folder cannot be opened");
    if (primary == SQLITE_IOERR)
        return std::string("cannot read or write the register: ") +
               (system ? std::strerror(system)
                       : "disk I/O error (the disk may be full or failing)");
    // Any other code falls back to SQLite's own message, from the connection when there is one.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

Statement::Statement(sqlite3* db, std::string_view sql)
{
    // Only the first statement in `sql` is prepared; on failure st_ stays null, ok() is false and
    // the caller reads the cause from the connection.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st_, nullptr) !=
        SQLITE_OK)
        st_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(st_); }

Statement& Statement::bind(int i, std::int64_t v)
{
    sqlite3_bind_int64(st_, i, v);
    return *this;
}

Statement& Statement::bind(int i, std::string_view v)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string may end before the
    // statement steps.
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bindNull(int i)
{
    sqlite3_bind_null(st_, i);
    return *this;
}

int Statement::step() { return sqlite3_step(st_); }

void Statement::reset()
{
    sqlite3_reset(st_);
    // Bindings are cleared as well, so every parameter must be bound again before the next step.
    sqlite3_clear_bindings(st_);
}

std::string Statement::text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    // The text is read before its byte count, and that length is used rather than a terminator; a
    // NULL column gives an empty string.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : "";
}

Database::~Database() { sqlite3_close_v2(db_); }

bool Database::open(const std::string& path, bool create, std::string& error)
{
    const int flags =
        SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(db_, rc);
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed after
        // the message has been taken from it.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another program's write waits a little before it is reported as in use.
    sqlite3_busy_timeout(db_, 1500);
    return true;
}

bool Database::exec(std::string_view sql, std::string& error)
{
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    error = ErrorText(db_, rc);
    return false;
}

std::string Database::lastError() const { return ErrorText(db_, sqlite3_extended_errcode(db_)); }

bool Database::scalar(std::string_view sql, std::int64_t& out, std::string& error)
{
    Statement st(db_, sql);
    if (!st.ok()) {
        error = lastError();
        return false;
    }
    const int rc = st.step();
    if (rc != SQLITE_ROW) {
        error = ErrorText(db_, rc);
        return false;
    }
    out = st.integer(0);
    return true;
}

}  // namespace tolvo::office
