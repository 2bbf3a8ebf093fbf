/*
 * Reads CSV records from a FILE through a fixed buffer and hands out each record's fields as
 * string_views that point into the buffer, or into unquoted_ for quoted fields that had to be
 * unescaped. The first next() calls start() once to skip a UTF-8 byte-order mark and settle the
 * delimiter. Each later record is tried by plainRecord(), a fast pass over unquoted single-line
 * records ending in '\n', and otherwise goes through the full scan in next(), which handles
 * quotes, CRLF and records cut by the buffer's end. fill() moves the unread tail to the front
 * before reading, so a record's views hold only until the next call to next().
 */
#include "csv_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace tolvo::calc {

namespace {

// 262144 bytes, four times kMaxRecord (65536), so after fill() moves an unfinished record of at
// most kMaxRecord bytes to the front, there is still room to read more.
constexpr std::size_t kBuffer = 1 << 18;
static_assert(kBuffer > CsvReader::kMaxRecord, "a whole record must fit in the buffer");

}  // namespace

CsvReader::CsvReader(std::FILE* in, char delimiter) : in_(in), buf_(kBuffer), delimiter_(delimiter)
{
    // With 0, special_ stays all false until start() has looked at the header line and calls
    // setDelimiter().
    if (delimiter != 0) setDelimiter(delimiter);
}

void CsvReader::setDelimiter(char d)
{
    delimiter_ = d;
    // Cleared first, so that a delimiter set earlier does not stay special.
    special_ = {};
    for (char c : {d, '\n', '\r', '"'}) special_[static_cast<unsigned char>(c)] = true;
}

bool CsvReader::fill()
{
    if (eof_ || readErrno_ != 0) return false;
    if (pos_ > 0) {
        // The source and target overlap, hence memmove rather than memcpy.
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    // The buffer is full of unread bytes, so nothing more can be read; next() turns that case into
    // "record too long" before it can repeat.
    if (end_ == buf_.size()) return false;
    // Cleared so that a failing read that leaves errno alone is reported as EIO rather than as a
    // stale value.
    errno = 0;
    const std::size_t n = std::fread(buf_.data() + end_, 1, buf_.size() - end_, in_);
    // Bytes read before an error are still kept.
    end_ += n;
    if (std::ferror(in_)) {
        readErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    return true;
}

bool CsvReader::start()
{
    started_ = true;
    // Loops because fread may return fewer than 3 bytes, and the mark check needs all three.
    while (end_ - pos_ < 3 && fill()) {}
    if (readErrno_ != 0) return false;
    if (end_ - pos_ >= 3 && std::memcmp(buf_.data() + pos_, "\xEF\xBB\xBF", 3) == 0) pos_ += 3;
    if (delimiter_ != 0) return true;
    // The first ',' or ';' of the header line decides.
    char found = ',';
    // Scans the header for the first ',' or ';' before its '\n': "name;days\n" gives ';', and
    // "name\n" keeps ','.
    std::size_t i = pos_;
    for (;;) {
        while (i < end_ && buf_[i] != '\n' && buf_[i] != ',' && buf_[i] != ';') ++i;
        if (i < end_) {
            if (buf_[i] != '\n') found = buf_[i];
            break;
        }
        if (end_ - pos_ > kMaxRecord) break;  // next() reports it
        // Kept as an offset from pos_, because fill() moves the data and resets pos_ to 0.
        const std::size_t scanned = i - pos_;
        if (!fill()) {
            if (readErrno_ != 0) return false;
            break;
        }
        i = pos_ + scanned;
    }
    setDelimiter(found);
    return true;
}

CsvReader::Status CsvReader::fail(long line, std::size_t field, const char* what)
{
    recordLine_ = line_;
    // errorLine_ may lie past recordLine_ when the error comes after a line end inside a quoted
    // field.
    errorLine_ = line;
    errorField_ = field;
    error_ = what;
    return Status::Error;
}

namespace {

// Finds the bytes that end or quote a field in a block of kBytes: bit k of
// mask() is set when byte k is one.
#if defined(__SSE2__) || defined(_M_X64)
class SpecialBytes {
public:
    static constexpr int kBytes = 16;
    explicit SpecialBytes(char delimiter)
        : delimiter_(_mm_set1_epi8(delimiter)), lineEnd_(_mm_set1_epi8('\n')),
          quote_(_mm_set1_epi8('"')), return_(_mm_set1_epi8('\r'))
    {}
    // Compares 16 bytes with each of the four special bytes, and movemask gathers one bit per
    // byte: with ',' as delimiter, a block starting "ab,c\n" sets bits 2 and 4.
    unsigned mask(const char* p) const
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ends =
            _mm_or_si128(_mm_cmpeq_epi8(v, delimiter_), _mm_cmpeq_epi8(v, lineEnd_));
        const __m128i odd = _mm_or_si128(_mm_cmpeq_epi8(v, quote_), _mm_cmpeq_epi8(v, return_));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ends, odd)));
    }

private:
    __m128i delimiter_, lineEnd_, quote_, return_;
};
#else
// Elsewhere the byte loop after the blocks does it all.
struct SpecialBytes {
    // A size of 0 makes the if constexpr in plainRecord() drop the block loop.
    static constexpr int kBytes = 0;
    explicit SpecialBytes(char) {}
    unsigned mask(const char*) const { return 0; }
};
#endif

}  // namespace

bool CsvReader::plainRecord()
{
    // Unquoted fields on one line ending in '\n', whole in the buffer: fields
    // straight from the buffer in one pass, a block of bytes at a time.
    // Anything else takes the full scan.
    const char* const base = buf_.data();
    // Capping at kMaxRecord bytes means a line whose '\n' lies further away returns false, and the
    // full scan then reports its length.
    const char* const stop = base + std::min(end_, pos_ + kMaxRecord);  // line end included
    const char* p = base + pos_;
    const char* field = p;
    fields_.clear();
    const auto lineEnd = [&](const char* at) {
        fields_.emplace_back(field, static_cast<std::size_t>(at - field));
        recordLine_ = line_++;
        // Only a bare "\n" line gives a single empty field.
        blank_ = fields_.size() == 1 && fields_[0].empty();
        pos_ = static_cast<std::size_t>(at + 1 - base);
        return true;
    };
    if constexpr (SpecialBytes::kBytes > 0) {
        const SpecialBytes specials(delimiter_);
        // Only whole blocks are loaded, so the 16-byte load never reads past stop.
        for (; stop - p >= SpecialBytes::kBytes; p += SpecialBytes::kBytes) {
            // m &= m - 1 clears the lowest set bit, so the special bytes are handled left to
            // right.
            for (auto m = specials.mask(p); m != 0; m &= m - 1) {
                const char* at = p + std::countr_zero(m);
                if (*at == delimiter_) {
                    fields_.emplace_back(field, static_cast<std::size_t>(at - field));
                    field = at + 1;
                } else {
                    // A '"' or '\r' sends the record to the full scan, which clears the partly
                    // filled fields_.
                    return *at == '\n' && lineEnd(at);
                }
            }
        }
    }
    // This loop covers the bytes after the last whole block, or every byte where there are no
    // blocks.
    for (; p < stop; ++p) {
        if (!special_[static_cast<unsigned char>(*p)]) continue;
        if (*p != delimiter_) return *p == '\n' && lineEnd(p);
        fields_.emplace_back(field, static_cast<std::size_t>(p - field));
        field = p + 1;
    }
    // No line end came before stop: the record may continue past the buffer, exceed the limit or
    // end at the end of input, and the full scan tells these apart.
    return false;
}

CsvReader::Status CsvReader::next()
{
    if (!started_ && !start()) return Status::Error;
    if (pos_ < end_ && plainRecord()) return Status::Record;
    // Scan one record from pos_; when the buffer ends inside it, refill and rescan.
    for (;;) {
        // These are reset on every pass, because a rescan after fill() starts over at a pos_ that
        // has moved.
        fields_.clear();
        spans_.clear();
        unquoted_.clear();
        if (pos_ >= end_ && !fill()) return readErrno_ != 0 ? Status::Error : Status::End;
        enum class Scan { Done, More } scan = Scan::Done;
        std::size_t i = pos_;
        long lines = 0;  // line ends crossed inside the record
        bool ended = false;  // by a line end, not by the end of the input
        for (;;) {
            if (i >= end_) {
                scan = eof_ ? Scan::Done : Scan::More;
                break;
            }
            if (buf_[i] == '"') {
                const long quoteLine = lines;
                const std::size_t start = unquoted_.size();
                std::size_t j = i + 1;
                bool closed = false;
                while (j < end_) {
                    const char ch = buf_[j];
                    if (ch == '"') {
                        // A quote as the last buffered byte may be the first of a doubled pair, so
                        // more input is needed unless the input has ended.
                        if (j + 1 >= end_ && !eof_) break;
                        if (j + 1 < end_ && buf_[j + 1] == '"') {
                            unquoted_.push_back('"');
                            j += 2;
                            continue;
                        }
                        closed = true;
                        ++j;
                        break;
                    }
                    // Line ends inside quotes are counted, so that line_ and the error lines stay
                    // right.
                    if (ch == '\n') ++lines;
                    unquoted_.push_back(ch);
                    ++j;
                }
                if (!closed) {
                    if (eof_ && j >= end_)
                        return fail(line_ + quoteLine, spans_.size(), "unterminated quoted field");
                    scan = Scan::More;
                    break;
                }
                // The unescaped text lies in unquoted_, and j marks where the raw field ends in
                // buf_.
                spans_.push_back({true, start, unquoted_.size(), j});
                i = j;
                if (i >= end_) {
                    scan = eof_ ? Scan::Done : Scan::More;
                    break;
                }
                // For example, "ab"c is refused, with the quoted field's index.
                if (buf_[i] != delimiter_ && buf_[i] != '\n' && buf_[i] != '\r')
                    return fail(line_ + lines, spans_.size() - 1, "text after a closing quote");
            } else {
                std::size_t j = i;
                while (j < end_ && !special_[static_cast<unsigned char>(buf_[j])]) ++j;
                // For example, ab"c is refused.
                if (j < end_ && buf_[j] == '"')
                    return fail(line_ + lines, spans_.size(), "quote inside an unquoted field");
                if (j >= end_ && !eof_) {
                    scan = Scan::More;
                    break;
                }
                spans_.push_back({false, i, j, j});
                i = j;
                if (i >= end_) break;  // end of input ends the record
            }
            if (buf_[i] == delimiter_) {
                ++i;
                if (i >= end_ && eof_) {
                    // With ',' as delimiter, a final "a,b," without a line end gives three fields,
                    // the last one empty.
                    spans_.push_back(
                        {false, i, i, i});  // a delimiter at the very end: one more empty field
                    break;
                }
                continue;
            }
            if (buf_[i] == '\r') {
                // Waits for the next byte, so that a CRLF split by the buffer's end is not read as
                // a lone '\r'. A lone '\r' still ends the line.
                if (i + 1 >= end_ && !eof_) {
                    scan = Scan::More;
                    break;
                }
                ++i;
                if (i < end_ && buf_[i] == '\n') ++i;
            } else {
                ++i;  // '\n'
            }
            ++lines;
            ended = true;
            break;
        }
        if (scan == Scan::More) {
            if (end_ - pos_ > kMaxRecord) return fail(line_, spans_.size(), "record too long");
            // A false return at the end of input is fine: the rescan runs with eof_ set, and the
            // pending cases then end.
            if (!fill() && readErrno_ != 0) return Status::Error;
            continue;
        }
        // The last record counts a line end it lacks: the limit is the same for all.
        if (i - pos_ + (ended ? 0 : 1) > kMaxRecord) {
            std::size_t field = 0;
            while (field + 1 < spans_.size() && spans_[field].rawEnd - pos_ <= kMaxRecord) ++field;
            return fail(line_, field, "record too long");
        }
        recordLine_ = line_;
        line_ += lines;
        // A quoted empty field ("") is not a blank line.
        blank_ = spans_.size() == 1 && !spans_[0].quoted && spans_[0].begin == spans_[0].end;
        for (const Span& s : spans_) {
            // The views are made only now, because unquoted_ may reallocate while it grows.
            const char* base = s.quoted ? unquoted_.data() : buf_.data();
            fields_.emplace_back(base + s.begin, s.end - s.begin);
        }
        pos_ = i;
        return Status::Record;
    }
}

}  // namespace tolvo::calc
