#include "batch.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "csv_reader.h"

namespace tolvo::calc {

namespace {

void Line(const std::string& text)
{
    const std::string out = "tolvo-calc: " + text + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
}

// The column by its header name once known, else by its position from 1.
std::string ColumnText(const std::vector<const ColumnInfo*>& cols, std::size_t field)
{
    if (field < cols.size()) return std::string(cols[field]->name);
    return std::to_string(field + 1);
}

int ReaderError(const CsvReader& reader, const std::string& inputName,
                const std::vector<const ColumnInfo*>& cols)
{
    if (reader.readFailed()) {
        Line("cannot read " + inputName + ": " + std::strerror(reader.readErrno()));
        return kExitFailure;
    }
    Line("line " + std::to_string(reader.errorLine()) + ": column " +
         ColumnText(cols, reader.errorField()) + ": " + reader.error());
    return kExitBadInput;
}

void BadRow(long line, const RowError& err)
{
    Line("line " + std::to_string(line) + ": column " + err.column + ": value " +
         Quoted(err.value) + ": " + err.message);
}

// After the sink has stopped: a bad row among those it computed itself comes
// before anything the reader found since, so it is the one told.
int SinkBadRow(const RowSink& sink)
{
    const RowSink::FailedRow* f = sink.failedRow();
    if (!f) return 0;
    BadRow(f->line, f->error);
    return kExitBadInput;
}

// Stops the sink before an error of the reader's; a bad row the sink found
// first is the one told (its exit status, else 0).
int AbortSink(const RowSink& sink)
{
    sink.abort();
    return SinkBadRow(sink);
}

void WrongFieldCount(long line, std::size_t got, std::size_t expected)
{
    Line("line " + std::to_string(line) + ": column -: value '-': wrong number of fields (" +
         std::to_string(got) + ", expected " + std::to_string(expected) + ")");
}

// The header's columns in order; an empty list after a message on stderr.
std::vector<const ColumnInfo*> HeaderColumns(const std::vector<std::string_view>& names,
                                             bool documents)
{
    std::vector<const ColumnInfo*> cols;
    bool sawCorps = false, sawJob = false;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const ColumnInfo* c = FindColumn(names[k]);
        const std::string where =
            "line 1: column " + std::to_string(k + 1) + " (" + Quoted(names[k]) + "): ";
        if (!c || (c->document && !documents)) {
            Line(where + "unknown column");
            return {};
        }
        for (const ColumnInfo* seen : cols)
            if (seen == c) {
                Line(where + "given twice");
                return {};
            }
        sawCorps = sawCorps || c->id == Column::Corps;
        sawJob = sawJob || c->id == Column::Job;
        cols.push_back(c);
    }
    if (!sawCorps || !sawJob) {
        Line(std::string("line 1: column ") + (sawCorps ? "job" : "corps") +
             ": required column missing");
        return {};
    }
    return cols;
}

}  // namespace

int RunBatch(std::FILE* in, const std::string& inputName, char delimiter, bool documents,
             const RuleSet& rules, const RowSink& sink)
{
    CsvReader reader(in, delimiter);
    auto st = reader.next();
    if (st == CsvReader::Status::Error) return ReaderError(reader, inputName, {});
    if (st == CsvReader::Status::End || reader.blank()) {
        Line("line 1: no header line");
        return kExitBadInput;
    }
    const std::vector<const ColumnInfo*> cols = HeaderColumns(reader.fields(), documents);
    if (cols.empty()) return kExitBadInput;
    if (!sink.begin()) return kExitFailure;

    std::vector<Column> ids;  // the header's columns, read a row at a time
    for (const ColumnInfo* c : cols) ids.push_back(c->id);
    CalcRow row;
    row.rules = &rules;
    row.commaMark = reader.delimiter() == ';';
    PayRecord state;
    RowError err;
    long blankLine = 0;  // the first of the blank lines seen last; fine only at the end
    for (;;) {
        st = reader.next();
        if (st == CsvReader::Status::End) break;
        if (st == CsvReader::Status::Error) {
            if (int bad = AbortSink(sink)) return bad;
            return ReaderError(reader, inputName, cols);
        }
        if (reader.blank()) {
            if (blankLine == 0) blankLine = reader.line();
            continue;
        }
        const auto& f = reader.fields();
        if (blankLine != 0 || f.size() != cols.size()) {
            if (int bad = AbortSink(sink)) return bad;
            if (blankLine != 0)
                WrongFieldCount(blankLine, 1, cols.size());
            else
                WrongFieldCount(reader.line(), f.size(), cols.size());
            return kExitBadInput;
        }
        row.reset();
        bool ok = row.setAll(ids.data(), f.data(), f.size(), err) && row.finish(err);
        const bool handed = ok && sink.wantsInput();
        PayRecord* slot = sink.nextState();
        PayRecord& out = slot ? *slot : state;
        ok = ok && (handed || row.compute(out, err));
        if (!ok) {
            if (int bad = AbortSink(sink)) return bad;
            BadRow(reader.line(), err);
            return kExitBadInput;
        }
        if (!(handed ? sink.input(row, reader.line()) : sink.row(out, row)))
            return SinkBadRow(sink) ? kExitBadInput : kExitFailure;
    }
    const bool written = sink.end();
    if (int bad = SinkBadRow(sink)) return bad;
    return written ? 0 : kExitFailure;
}

}  // namespace tolvo::calc
