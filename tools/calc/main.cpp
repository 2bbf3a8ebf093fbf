// tolvo-calc: the pay calculator without a window, one employee from flags or
// many from a CSV file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc_row.h"
#include "csv_reader.h"
#include "documents.h"
#include "rules_flags.h"

using namespace tolvo;
using namespace tolvo::calc;

namespace {

// Status 2 marks bad data (CSV content, flag values, the rules), 64 marks a usage error, and 1
// marks a failure to open or write.
constexpr int kExitBadInput = 2;
constexpr int kExitUsage = 64;

// The help prints in three parts, this text, then kOutputHeader, then kHelpTail; this part ends
// after two spaces so the header follows on the same line.
const char* kHelp =
    "Usage:\n"
    "  tolvo-calc --csv IN.csv            compute every row of IN.csv ('-' reads stdin)\n"
    "  tolvo-calc --corps N --job N [situation flags] [--csv-out]\n"
    "                                     compute one employee\n"
    DOCUMENT_USAGE
    RULES_USAGE
    "\n"
    "Situation (CSV column / flag, default in brackets):\n"
    "  corps / --corps            1..12, required\n"
    "  job / --job                position in the corps' job list from 0, required\n"
    "  echelon / --echelon        0..12, or years of work 0..40 for corps 10..12 [0]\n"
    "  status / --status          single | married | widowed [single]\n"
    "  spouse / --spouse          idle | working [idle]\n"
    "  children / --children      0..100 [0]\n"
    "  older / --older            children older than ten, 0..children [0]\n"
    "  public_years / --public-years   earlier years in the public sector, 0..50 [0]\n"
    "  other_years / --other-years     earlier years in other sectors, 0..50 [0]\n"
    "  absence / --absence        days of absence, 0..90 [0]\n"
    "  mutual / --mutual          yes | no [no]\n"
    "  martyr / --martyr          1 for a martyr's child, else 0 [0]\n"
    "  higher_post / --higher-post  index points of a higher post, 0..99999, corps 1..7 only\n"
    "                             [empty: none]\n"
    "  mark / --mark              performance mark: digits with at most one '.', at most\n"
    "                             6 digits on each side [empty: none]\n"
    "\n"
    "CSV input: a header line naming the columns in any order; a missing column or an\n"
    "empty cell takes its default; an unknown column is an error. Standard CSV quoting.\n"
    "\n"
    "Output: the header\n"
    "  " /* header follows */;

const char* kHelpTail =
    "\nthen one row per input row, in order. Amounts are the shortest decimal text that\n"
    "reads back as the same double. PerformanceRate is the mark, or 0 without one.\n"
    "PerformanceBonusEstimate is empty without a mark, xxXXXxx when the mark is above\n"
    "PerformanceCeiling, else the unrounded quarterly estimate.\n"
    "Single mode prints a readable table; --csv-out prints the header and one row instead.\n"
    "\n"
    "Errors: a bad row (unknown word, number out of range, older above children, a\n"
    "malformed number, a wrong number of fields) stops the run with exit status 2 and\n"
    "one line on stderr naming the line, the column and the value; the rows before it\n"
    "are printed, nothing of it or after it. Usage errors exit with status 64.\n";

void PrintHelp()
{
    std::fputs(kHelp, stdout);
    // The header is written by its size rather than as a C string.
    std::fwrite(kOutputHeader.data(), 1, kOutputHeader.size(), stdout);
    std::fputs(kHelpTail, stdout);
}

// Returns the exit status, so callers can return Usage(...) directly.
int Usage(const std::string& msg)
{
    std::fprintf(stderr, "tolvo-calc: %s\n(see tolvo-calc --help)\n", msg.c_str());
    return kExitUsage;
}

void ReportRowError(long line, const RowError& e)
{
    std::fprintf(stderr, "tolvo-calc: line %ld: column %s: value '%s': %s\n", line,
                 e.column.c_str(), e.value.c_str(), e.message.c_str());
}

}  // namespace

// Reads the header record and maps each name to a column, then fills, computes and hands on each
// later record in order. It returns 0, 1 when the sink fails, or 2 on bad input. begin is called
// only after the header passes its checks, so a bad header writes nothing.
int RunBatch(std::FILE* in, bool documents, const RowSink& sink, const RuleSet& rules)
{
    CsvReader reader(in);
    auto st = reader.next();
    // Empty input has not even a header line.
    if (st == CsvReader::Status::End) {
        std::fprintf(stderr, "tolvo-calc: line 1: no header line\n");
        return kExitBadInput;
    }
    if (st == CsvReader::Status::Error) {
        std::fprintf(stderr, "tolvo-calc: line %ld: %s\n", reader.line(), reader.error().c_str());
        return kExitBadInput;
    }
    std::vector<const ColumnInfo*> cols;
    bool sawCorps = false, sawJob = false;
    for (std::string_view name : reader.fields()) {
        const ColumnInfo* c = FindColumn(name);
        // Document-only columns count as unknown unless a document mode is active.
        if (!c || (c->document && !documents)) {
            std::fprintf(stderr, "tolvo-calc: line 1: column %.*s: unknown column\n",
                         static_cast<int>(name.size()), name.data());
            return kExitBadInput;
        }
        // Each name is compared with the columns already taken, so a repeated column is rejected.
        for (const ColumnInfo* seen : cols)
            if (seen == c) {
                std::fprintf(stderr, "tolvo-calc: line 1: column %.*s: given twice\n",
                             static_cast<int>(name.size()), name.data());
                return kExitBadInput;
            }
        sawCorps = sawCorps || c->id == Column::Corps;
        sawJob = sawJob || c->id == Column::Job;
        cols.push_back(c);
    }
    if (!sawCorps || !sawJob) {
        // When both are missing, corps is the one named.
        std::fprintf(stderr, "tolvo-calc: line 1: column %s: required column missing\n",
                     sawCorps ? "job" : "corps");
        return kExitBadInput;
    }
    if (!sink.begin()) return 1;

    CalcRow row;
    row.rules = &rules;
    TPayState state;
    RowError err;
    for (;;) {
        st = reader.next();
        if (st == CsvReader::Status::End) break;
        if (st == CsvReader::Status::Error) {
            // abort comes before the message, so the sink keeps the rows already whole and drops
            // the rest.
            sink.abort();
            std::fprintf(stderr, "tolvo-calc: line %ld: %s\n", reader.line(),
                         reader.error().c_str());
            return kExitBadInput;
        }
        const auto& f = reader.fields();
        // Every record needs exactly as many fields as the header: with three columns, "1,2" fails
        // and reports 2 and 3.
        if (f.size() != cols.size()) {
            sink.abort();
            std::fprintf(stderr,
                         "tolvo-calc: line %ld: column -: value '-': wrong number of fields "
                         "(%zu, expected %zu)\n",
                         reader.line(), f.size(), cols.size());
            return kExitBadInput;
        }
        row.reset();
        bool ok = true;
        // Fields are set in header order, and the first failure stops the loop and leaves err
        // filled.
        for (std::size_t i = 0; ok && i < f.size(); ++i) ok = row.set(cols[i]->id, f[i], err);
        // true, true: the header check already proved that the corps and job columns exist.
        ok = ok && row.finish(true, true, err) && row.compute(state, err);
        if (!ok) {
            sink.abort();
            ReportRowError(reader.line(), err);
            return kExitBadInput;
        }
        // A false result means writing failed; this returns 1 without calling abort.
        if (!sink.row(state, row)) return 1;
    }
    return sink.end() ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Each argument is tried in turn as --help, --csv-out, a rules switch, --csv, a rules flag, a
    // document flag and finally a situation flag.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        // With no arguments, the help is printed but the exit status is still 64.
        PrintHelp();
        return kExitUsage;
    }
    std::string csvPath;
    bool csvOut = false;
    bool haveCsv = false;
    DocumentOptions doc;
    RulesOptions rules;
    CalcRow row;
    RowError err;
    bool sawCorps = false, sawJob = false, anySituation = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        }
        if (a == "--csv-out") {
            csvOut = true;
            continue;
        }
        // Switches are tried before the value parsing below, so --print-rules, --explain and
        // --json take no value.
        if (rules.takeSwitch(a)) continue;
        if (a.substr(0, 2) != "--") return Usage("unexpected argument '" + std::string(a) + "'");
        std::string_view name = a.substr(2);
        std::string_view value;
        // Both --corps=3 and --corps 3 work; only the '=' form can give an empty value, as in
        // --mark=.
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else {
            if (i + 1 >= args.size()) return Usage("--" + std::string(name) + " needs a value");
            value = args[++i];
        }
        if (name == "csv") {
            csvPath = std::string(value);
            haveCsv = true;
            continue;
        }
        const int rulesResult = rules.take(name, value);
        if (rulesResult < 0) return Usage(rules.error);
        if (rulesResult > 0) continue;
        int docResult = doc.take(name, value);
        if (docResult < 0) return Usage(doc.error);
        if (docResult > 0) continue;
        const ColumnInfo* c = FindFlag(name);
        if (!c || c->document) return Usage("unknown flag --" + std::string(name));
        // Situation values are checked as they are read, and a bad one exits with 2, not 64.
        if (!row.set(c->id, value, err)) {
            std::fprintf(stderr, "tolvo-calc: flag --%s: value '%s': %s\n",
                         std::string(name).c_str(), err.value.c_str(), err.message.c_str());
            return kExitBadInput;
        }
        sawCorps = sawCorps || c->id == Column::Corps;
        sawJob = sawJob || c->id == Column::Job;
        anySituation = true;
    }

    // These checks run after the loop because they judge flags in combination.
    if (!doc.check(haveCsv)) return Usage(doc.error);
    if (!rules.check(haveCsv, doc.active(), csvOut)) return Usage(rules.error);
    // A missing or unreadable rules file, or a month with no set in force, counts as bad input.
    if (!rules.resolve()) {
        std::fprintf(stderr, "tolvo-calc: %s\n", rules.error.c_str());
        return kExitBadInput;
    }
    if (rules.print) {
        if (haveCsv || anySituation || doc.active())
            return Usage("--print-rules prints the rules only");
        return PrintRulesBook(rules);
    }
    row.rules = rules.set;
    if (haveCsv) {
        if (anySituation) return Usage("--csv takes the situation from the file, not from flags");
        // "-" reads stdin, and any other path is opened in binary mode so line endings reach the
        // reader unchanged.
        std::FILE* in = csvPath == "-" ? stdin : std::fopen(csvPath.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "tolvo-calc: cannot open %s: %s\n", csvPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
        std::string error;
        auto sink = MakeBatchSink(doc, error);
        // A null sink means the document options cannot run as a batch, which counts as a usage
        // error.
        if (!sink) return Usage(error);
        const int rc = RunBatch(in, doc.active(), *sink, *rules.set);
        // Only a file opened here is closed.
        if (in != stdin) std::fclose(in);
        return rc;
    }

    TPayState state;
    if (!row.finish(sawCorps, sawJob, err) || !row.compute(state, err)) {
        // err names a column, which is mapped back to its flag so the message matches what the
        // user typed.
        const ColumnInfo* c = FindColumn(err.column);
        std::fprintf(stderr, "tolvo-calc: flag --%s: value '%s': %s\n",
                     c ? std::string(c->flag).c_str() : err.column.c_str(), err.value.c_str(),
                     err.message.c_str());
        return kExitBadInput;
    }
    // Modes are chosen in this order: explanation, named values, document, then the CSV row or the
    // readable table.
    if (rules.explain) return PrintExplanation(rules, row, state);
    if (!doc.values.empty()) return PrintValues(doc, state, row);
    if (doc.active()) return RunSingleDocument(doc, state, row);
    std::string out;
    if (csvOut) {
        out.append(kOutputHeader);
        out.push_back('\n');
        AppendResultRow(out, state, row);
    } else {
        out = ResultTable(state, row);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
