// A thin owner of an SQLite connection and its statements: errors come back as
// texts naming SQLite's cause, never as exceptions.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvo::office {

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& o) noexcept : st_(o.st_) { o.st_ = nullptr; }
    ~Statement();

    bool ok() const { return st_ != nullptr; }
    Statement& bind(int i, std::int64_t v);
    Statement& bind(int i, std::string_view v);
    Statement& bindNull(int i);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    std::int64_t integer(int col) const { return sqlite3_column_int64(st_, col); }
    std::string text(int col) const;
    bool isNull(int col) const { return sqlite3_column_type(st_, col) == SQLITE_NULL; }

private:
    sqlite3_stmt* st_ = nullptr;
};

class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens an existing file or creates it; false with `error` set.
    bool open(const std::string& path, bool create, std::string& error);
    sqlite3* handle() const { return db_; }
    // Runs statements without results; false with `error` set.
    bool exec(std::string_view sql, std::string& error);
    // The connection's last error, with a plain cause for a file in use.
    std::string lastError() const;
    // One integer from a query of one row and column (PRAGMA user_version...).
    bool scalar(std::string_view sql, std::int64_t& out, std::string& error);

private:
    sqlite3* db_ = nullptr;
};

// The message for an SQLite result code met on `db`.
std::string ErrorText(sqlite3* db, int code);

}  // namespace tolvo::office
