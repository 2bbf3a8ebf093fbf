// The CSV reader on its own: office exports, error positions, the record
// limit and read failures in the middle of the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "chunked_input.h"
#include "csv_reader.h"

namespace tolvo::calc {
namespace {

using test::ChunkedInput;
using test::Open;

// Collects everything one pass yields: the records, the status that ended the loop, the delimiter
// in use and the error details read after it.
struct Read {
    std::vector<std::vector<std::string>> records;
    CsvReader::Status last;
    char delimiter;
    bool readFailed = false;
    long errorLine = 0;
    std::size_t errorField = 0;
    std::string error;
};

// The input is taken by value, and the FILE reads this local copy, which outlives it because
// fclose runs before the return. A delimiter of 0 lets the reader choose one from the header.
Read ReadAll(ChunkedInput s, char delimiter = 0)
{
    std::FILE* f = Open(s);
    CsvReader reader(f, delimiter);
    Read r;
    // The loop ends on End or Error, and r.last keeps which one it was.
    while ((r.last = reader.next()) == CsvReader::Status::Record)
        r.records.emplace_back(reader.fields().begin(), reader.fields().end());
    r.delimiter = reader.delimiter();
    r.readFailed = reader.readFailed();
    r.errorLine = reader.errorLine();
    r.errorField = reader.errorField();
    r.error = reader.error();
    std::fclose(f);
    return r;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvReader, OfficeExportsReadAsThePlainFile)
{
    const Records want = {{"corps", "job", "name"}, {"1", "0", "a;b"}, {"2", "1", "c,d"}};
    // The same table comes in five forms: commas with LF, a BOM with CRLF, semicolons, a BOM with
    // CRLF and no final line end, and quoted header names. A field is quoted only where it holds
    // the active delimiter.
    const std::vector<std::string> inputs = {
        "corps,job,name\n1,0,a;b\n2,1,\"c,d\"\n",
        "\xEF\xBB\xBF"
        "corps,job,name\r\n1,0,a;b\r\n2,1,\"c,d\"\r\n",
        "corps;job;name\n1;0;\"a;b\"\n2;1;c,d\n",
        "\xEF\xBB\xBF"
        "corps;job;name\r\n1;0;\"a;b\"\r\n2;1;c,d",
        "\"corps\";\"job\";name\n1;0;\"a;b\"\n2;1;c,d\n",
    };
    // Chunks of 1 and 2 split the BOM and CRLF across refills, while 4096 reads each input in one
    // go.
    for (std::size_t chunk : {1u, 2u, 5u, 4096u})
        for (const std::string& in : inputs) {
            const Read r = ReadAll({in, chunk});
            EXPECT_EQ(r.last, CsvReader::Status::End) << in << r.error;
            EXPECT_EQ(r.records, want) << in << " in chunks of " << chunk;
        }
    // Given, the delimiter wins over the header.
    const Read given = ReadAll({"corps;job,x\n1;0,y\n"}, ',');
    EXPECT_EQ(given.records, (Records{{"corps;job", "x"}, {"1;0", "y"}}));
    // A header holding both ';' and ',' yields ';' here, and a header holding neither yields ','.
    EXPECT_EQ(ReadAll({"corps;job,x\n"}).delimiter, ';');
    EXPECT_EQ(ReadAll({"corps\n"}).delimiter, ',');
    // A byte-order mark only counts at the very start.
    EXPECT_EQ(ReadAll({"a,\xEF\xBB\xBF"
                       "b\n"})
                  .records,
              (Records{{"a", "\xEF\xBB\xBF"
                             "b"}}));
}

TEST(CsvReader, ErrorsNameTheirLineAndField)
{
    struct Case {
        std::string input;
        long line;
        std::size_t field;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a,b\n1,2\n3,\"x\ny\n", 3, 1, "unterminated quoted field"},
        {"a,b\n1,\"x\ny\"z\n", 3, 1, "text after a closing quote"},
        {"a,b,c\n1,2,x\"y\n", 2, 2, "quote inside an unquoted field"},
        {"a,b\n\"1\n\n\",2x\"\n", 4, 1, "quote inside an unquoted field"},
    };
    for (const Case& c : cases) {
        const Read r = ReadAll({c.input});
        EXPECT_EQ(r.last, CsvReader::Status::Error) << c.input;
        EXPECT_FALSE(r.readFailed);
        EXPECT_EQ(r.errorLine, c.line) << c.input;
        EXPECT_EQ(r.errorField, c.field) << c.input;
        EXPECT_EQ(r.error, c.error) << c.input;
    }
}

TEST(CsvReader, TheRecordLimitHoldsWherever)
{
    // The record limit is kMaxRecord bytes, counting the line end.
    const std::string fits(CsvReader::kMaxRecord - 1, 'x');  // with its line end: the limit
    std::string many = "a\n";
    for (int i = 0; i < 150000; ++i) many += "1\n";  // the long record straddles a refill
    for (const std::string& before : {std::string("a\n"), many}) {
        // This is the 1-based line of the long record: 2 after "a\n", and 150002 after `many`.
        const long line = static_cast<long>(std::count(before.begin(), before.end(), '\n')) + 1;
        // The last record, without a line end, counts one for it like the others.
        for (const std::string& tail : {std::string("\n1\n"), std::string()}) {
            const Read ok = ReadAll({before + fits + tail, 4096});
            EXPECT_EQ(ok.last, CsvReader::Status::End) << ok.error;
            // The count covers every record before the long one, the long one itself, and the "1"
            // after it when there is a tail.
            ASSERT_EQ(ok.records.size(), static_cast<std::size_t>(line + (tail.empty() ? 0 : 1)));
            EXPECT_EQ(ok.records[line - 1][0], fits);
            // With its line end, each of these records comes to at least kMaxRecord + 1 bytes, one
            // past the limit.
            for (std::size_t over : {CsvReader::kMaxRecord, CsvReader::kMaxRecord + 1}) {
                const Read bad = ReadAll({before + std::string(over, 'x') + tail, 4096});
                EXPECT_EQ(bad.last, CsvReader::Status::Error) << over << " " << tail.size();
                EXPECT_EQ(bad.error, "record too long");
                EXPECT_EQ(bad.errorLine, line);
                // Every record before the long one still comes out, and reading stops at it.
                EXPECT_EQ(bad.records.size(), static_cast<std::size_t>(line - 1));
            }
        }
    }
}

TEST(CsvReader, BlankLinesAreMarked)
{
    // Both a bare "\n" line and a "\r\n" line come out as records, with blank() true.
    ChunkedInput s{"a,b\n\n1,2\r\n\r\n"};
    std::FILE* f = Open(s);
    CsvReader reader(f);
    std::vector<bool> blank;
    while (reader.next() == CsvReader::Status::Record) blank.push_back(reader.blank());
    EXPECT_EQ(blank, (std::vector<bool>{false, true, false, true}));
    std::fclose(f);
    EXPECT_FALSE(ReadAll({"a,b\n\"\"\n"}).records.empty());
}

// Plain lines and lines that need the full scan (quotes, CRLF, a line break
// inside quotes, no final line end) interleaved: every record starts on its line.
TEST(CsvReader, RecordsKnowTheirLineWhateverTheirShape)
{
    const std::string input = "a,b\n1,\"x\ny\"\n2,3\r\n4,5\n\"6\",7\n\n8,9";
    for (std::size_t chunk : {1u, 3u, 4096u}) {
        ChunkedInput s{input, chunk};
        std::FILE* f = Open(s);
        CsvReader reader(f);
        std::vector<long> lines;
        std::vector<std::string> last;
        while (reader.next() == CsvReader::Status::Record) {
            lines.push_back(reader.line());
            last.assign(reader.fields().begin(), reader.fields().end());
        }
        std::fclose(f);
        EXPECT_EQ(lines, (std::vector<long>{1, 2, 4, 5, 6, 7, 8})) << chunk;
        EXPECT_EQ(last, (std::vector<std::string>{"8", "9"}));
    }
}

TEST(CsvReader, AReadFailureIsAnErrorNeverAnEnd)
{
    const std::string input = "corps,job,echelon\n1,0,12\n2,1,11\n3,0,10\n";
    // Cut anywhere: the records wholly read before the failure come out, then
    // the failure; never a record cut short.
    for (std::size_t cut = 0; cut < input.size(); ++cut) {
        // This reads in chunks of 3 and fails with EIO once cut bytes are delivered; a cut of 0
        // fails on the first read.
        const Read r = ReadAll({input, 3, cut});
        EXPECT_EQ(r.last, CsvReader::Status::Error) << cut;
        EXPECT_TRUE(r.readFailed) << cut;
        for (const auto& rec : r.records) EXPECT_EQ(rec.size(), 3u) << cut;
        // Only lines whose '\n' came before the cut can be records. At a cut of 18, the bytes read
        // end with the header's line end, so at most one record comes out.
        EXPECT_LE(r.records.size(),
                  static_cast<std::size_t>(std::count(input.begin(), input.begin() + cut, '\n')));
    }
}

}  // namespace
}  // namespace tolvo::calc
