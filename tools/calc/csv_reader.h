// Streaming CSV reader: standard quoting (fields in double quotes, doubled
// quotes inside, commas and line breaks allowed inside quotes), LF or CRLF.
// Memory stays bounded: a record longer than kMaxRecord is an error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo::calc {

class CsvReader {
public:
    static constexpr std::size_t kMaxRecord = 1 << 16;

    explicit CsvReader(std::FILE* in) : in_(in) { buf_.resize(1 << 20); }

    enum class Status { Record, End, Error };
    // Reads the next record into fields(); line() is the line it starts on.
    Status next();
    const std::vector<std::string_view>& fields() const { return fields_; }
    long line() const { return recordLine_; }
    const std::string& error() const { return error_; }

private:
    bool fill();  // moves the unread tail to the front and reads more; false at end of input

    std::FILE* in_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    long line_ = 1;
    long recordLine_ = 0;
    std::vector<std::string_view> fields_;
    std::string unquoted_;  // storage for fields that needed unescaping
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // into unquoted_, by field
    std::vector<int> inScratch_;
    std::vector<std::pair<std::size_t, std::size_t>> raw_;  // [begin,end) in buf_, by field
    std::string error_;
};

}  // namespace tolvo::calc
