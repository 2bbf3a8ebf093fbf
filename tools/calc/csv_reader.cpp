/*
 * Reads CSV records from a FILE through one fixed buffer and hands them out as string views. next
 * scans a record from pos_. When the buffer ends inside the record, it calls fill, which slides
 * the unread tail to the front and reads more, and then it rescans from the record's start.
 * Unquoted fields are views into buf_. Quoted fields are copied without their doubled quotes into
 * unquoted_. The views are built only once the record is complete, so they stay valid only until
 * the next call to next.
 */
#include "csv_reader.h"

#include <array>
#include <cstring>

namespace tolvo::calc {

namespace {

// Characters that end or quote a field.
constexpr auto kSpecial = [] {
    // Indexed by byte value, so 256 entries, built at compile time.
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('"')] = true;
    return t;
}();

// The cast keeps bytes above 127, which are negative as char, inside 0..255.
inline bool IsSpecial(char c) { return kSpecial[static_cast<unsigned char>(c)]; }

}  // namespace

bool CsvReader::fill()
{
    if (eof_) return false;
    if (pos_ > 0) {
        // After compacting, pos_ is 0, so indexes saved during an earlier scan no longer point at
        // the same bytes; next therefore rescans.
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // A buffer full of unread data from the front leaves no room: this returns false with eof_
    // still false, which next reports as "record too long".
    if (end_ == buf_.size()) return false;
    const std::size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, in_);
    // A read of 0 bytes sets eof_, and every later call returns false at once.
    if (n == 0) {
        eof_ = true;
        return false;
    }
    end_ += n;
    return true;
}

CsvReader::Status CsvReader::next()
{
    // Scan one record starting at pos_; if the buffer ends inside it, refill and rescan.
    for (;;) {
        // Every pass starts with empty scratch, so a rescan after fill never mixes in indexes from
        // before the memmove.
        fields_.clear();
        spans_.clear();
        inScratch_.clear();
        unquoted_.clear();
        std::size_t i = pos_;
        long lines = 0;
        bool complete = false;
        bool bad = false;
        auto& raw = raw_;
        raw.clear();
        // Nothing is unread: one fill is tried, and End follows only when it yields nothing.
        if (i >= end_ && (eof_ || !fill())) return Status::End;
        i = pos_;
        while (true) {
            if (i >= end_) {
                if (!eof_) break;  // need more data
                // End of input ends the record (no final newline).
                complete = true;
                break;
            }
            if (buf_[i] == '"') {
                // Quoted field.
                std::size_t j = i + 1;
                const std::size_t start = unquoted_.size();
                bool closed = false;
                while (j < end_) {
                    char ch = buf_[j];
                    if (ch == '"') {
                        // A quote as the last buffered byte may be the first of a doubled quote,
                        // so more input is needed first.
                        if (j + 1 >= end_ && !eof_) break;
                        // A doubled quote is one literal quote: "a""b" gives a"b.
                        if (j + 1 < end_ && buf_[j + 1] == '"') {
                            unquoted_.push_back('"');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    // Line breaks inside quotes advance line_, so later records report their true
                    // starting line.
                    if (ch == '\n') ++lines;
                    unquoted_.push_back(ch);
                    ++j;
                }
                if (!closed) {
                    if (eof_ && j >= end_) {
                        error_ = "unterminated quoted field";
                        bad = true;
                        break;
                    }
                    break;  // need more data
                }
                // An offset and a length are stored rather than a pointer, because unquoted_ may
                // reallocate as later fields append.
                spans_.push_back({start, unquoted_.size() - start});
                inScratch_.push_back(1);
                // A placeholder keeps raw in step with spans_ and inScratch_.
                raw.push_back({0, 0});
                i = j;
                if (i >= end_ && !eof_) break;
                // Only a comma, a line break or end of input may follow a closing quote: "ab"c is
                // an error.
                if (i < end_ && buf_[i] != ',' && buf_[i] != '\n' && buf_[i] != '\r') {
                    error_ = "text after a closing quote";
                    bad = true;
                    break;
                }
            } else {
                std::size_t j = i;
                while (j < end_ && !IsSpecial(buf_[j])) ++j;
                // IsSpecial also stops on a quote, which catches ab"c; a field that starts with a
                // quote took the other branch.
                if (j < end_ && buf_[j] == '"') {
                    error_ = "quote inside an unquoted field";
                    bad = true;
                    break;
                }
                // A field that runs to the buffer's end may continue: "12" could still become
                // "123".
                if (j >= end_ && !eof_) break;
                spans_.push_back({0, 0});
                inScratch_.push_back(0);
                raw.push_back({i, j});
                i = j;
            }
            // Separator or end of record.
            if (i >= end_) {
                complete = true;
                break;
            }
            if (buf_[i] == ',') {
                ++i;
                // "a," at end of input gives the fields a and an empty one; without this step the
                // scan would stop with one field.
                if (i >= end_ && eof_) {
                    // A trailing comma at the very end: one more empty field.
                    spans_.push_back({0, 0});
                    inScratch_.push_back(0);
                    raw.push_back({i, i});
                    complete = true;
                    break;
                }
                continue;
            }
            if (buf_[i] == '\r') {
                // A CR as the last buffered byte waits, so that CRLF counts as one line break.
                if (i + 1 >= end_ && !eof_) break;
                ++i;
                if (i < end_ && buf_[i] == '\n') ++i;
            } else {
                ++i;  // '\n'
            }
            ++lines;
            complete = true;
            break;
        }
        if (bad) {
            // pos_ is not moved, so calling next again rescans the same record and reports the
            // same error.
            recordLine_ = line_;
            return Status::Error;
        }
        if (!complete) {
            // An unfinished record already holding kMaxRecord (65536) bytes fails without reading
            // more.
            if (end_ - pos_ >= kMaxRecord) {
                recordLine_ = line_;
                error_ = "record too long";
                return Status::Error;
            }
            // fill fails without reaching end of input only when the buffer is full from the
            // front.
            if (!fill()) {
                if (!eof_) {
                    recordLine_ = line_;
                    error_ = "record too long";
                    return Status::Error;
                }
            }
            continue;
        }
        // Lines are added only on success, so rescans never count them twice.
        recordLine_ = line_;
        line_ += lines;
        // The views are built now, after the last memmove and once unquoted_ has stopped growing.
        for (std::size_t k = 0; k < raw.size(); ++k) {
            if (inScratch_[k])
                fields_.emplace_back(unquoted_.data() + spans_[k].first, spans_[k].second);
            else
                fields_.emplace_back(buf_.data() + raw[k].first, raw[k].second - raw[k].first);
        }
        pos_ = i;
        return Status::Record;
    }
}

}  // namespace tolvo::calc
