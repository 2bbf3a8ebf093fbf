// libFuzzer target: the CSV reader and the row checks as a batch run uses
// them, on any bytes, read in chunks of any size. The first byte picks the
// delimiter mode and the chunk size. Built and run by fuzz-csv.sh.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "calc_row.h"
#include "chunked_input.h"
#include "csv_reader.h"

using namespace tolvo;
using namespace tolvo::calc;

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const char delimiters[] = {0, ',', ';', 0};
    test::ChunkedInput input{std::string(reinterpret_cast<const char*>(data) + 1, size - 1),
                             std::size_t{1} + (control >> 2) * 97};
    std::FILE* f = test::Open(input);
    CsvReader reader(f, delimiters[control & 3]);
    std::vector<const ColumnInfo*> cols;
    CalcRow row;
    PayRecord state;
    RowError err;
    char out[kMaxResultRow];
    long lastLine = 0;
    for (CsvReader::Status st; (st = reader.next()) != CsvReader::Status::End;) {
        if (st == CsvReader::Status::Error) {
            Check(!reader.readFailed() && !reader.error().empty() &&
                  reader.errorLine() >= lastLine);
            break;
        }
        Check(reader.line() > lastLine && !reader.fields().empty());
        lastLine = reader.line();
        if (lastLine == 1) {
            // As a batch run: every column known, corps and job among them.
            bool corps = false, job = false;
            for (auto name : reader.fields()) {
                const ColumnInfo* c = FindColumn(name);
                if (!c) break;
                corps = corps || c->id == Column::Corps;
                job = job || c->id == Column::Job;
                cols.push_back(c);
            }
            if (cols.size() != reader.fields().size() || !corps || !job) break;
            continue;
        }
        if (reader.fields().size() != cols.size()) continue;
        row.reset();
        bool ok = true;
        for (std::size_t i = 0; ok && i < cols.size(); ++i)
            ok = row.set(cols[i]->id, reader.fields()[i], err);
        ok = ok && row.finish(err) && row.compute(state, err);
        if (!ok) {
            const std::string shown = Escaped(err.value);
            for (char c : shown) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
            continue;
        }
        const char* end = WriteResultRow(out, state);
        Check(end > out && end - out < static_cast<long>(kMaxResultRow) && end[-1] == '\n');
        int commas = 0;
        for (const char* p = out; p < end; ++p) commas += *p == ',';
        Check(commas == 29);
    }
    std::fclose(f);
    return 0;
}
