// Streaming CSV reader: standard quoting (fields in double quotes, doubled
// quotes inside, separators and line breaks allowed inside quotes), LF or CRLF,
// ',' or ';' between fields, a leading UTF-8 byte-order mark skipped.
// Memory stays bounded: a record longer than kMaxRecord bytes is an error,
// wherever it stands in the input.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo::calc {

class CsvReader {
public:
    static constexpr std::size_t kMaxRecord = 1 << 16;  // bytes, line end included

    // `delimiter` ',' or ';', or 0 to take it from the header line (the first
    // ',' or ';' on it; ',' when it has neither).
    explicit CsvReader(std::FILE* in, char delimiter = 0);

    enum class Status { Record, End, Error };
    // Reads the next record into fields(); line() is the line it starts on.
    Status next();
    const std::vector<std::string_view>& fields() const { return fields_; }
    long line() const { return recordLine_; }
    // The record was an empty line.
    bool blank() const { return blank_; }
    char delimiter() const { return delimiter_; }

    // After Error: either the input could not be read (readFailed(), with the
    // system's errno), or the text is not valid CSV at errorLine(), in the
    // field errorField() (from 0) of the record, described by error().
    bool readFailed() const { return readErrno_ != 0; }
    int readErrno() const { return readErrno_; }
    long errorLine() const { return errorLine_; }
    std::size_t errorField() const { return errorField_; }
    const std::string& error() const { return error_; }

private:
    bool fill();  // moves the unread tail to the front and reads more; false at end or on failure
    bool start();  // byte-order mark and delimiter, before the first record
    bool plainRecord();  // the common record, scanned fast; false to scan it in full
    void setDelimiter(char d);
    Status fail(long line, std::size_t field, const char* what);

    std::FILE* in_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool started_ = false;
    int readErrno_ = 0;
    char delimiter_;
    std::array<bool, 256> special_{};  // bytes that end or quote a field
    long line_ = 1;
    long recordLine_ = 0;
    bool blank_ = false;
    std::vector<std::string_view> fields_;
    std::string unquoted_;  // storage for fields that needed unescaping
    struct Span {
        bool quoted;
        std::size_t begin, end;  // into unquoted_ when quoted, else into buf_
        std::size_t rawEnd;  // where the field ends in buf_
    };
    std::vector<Span> spans_;
    long errorLine_ = 0;
    std::size_t errorField_ = 0;
    std::string error_;
};

}  // namespace tolvo::calc
