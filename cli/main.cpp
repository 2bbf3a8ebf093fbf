// tolvo-calc: the pay calculator without a window, one employee from flags or
// many from a CSV file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"
#include "options.h"
#include "register_cli.h"
#include "system_io.h"

using namespace tolvo;
using namespace tolvo::calc;

namespace {

// Writes the message and a pointer to --help on stderr, then returns kExitUsage.
int Usage(const std::string& msg)
{
    std::fprintf(stderr, "tolvo-calc: %s\n(see tolvo-calc --help)\n", msg.c_str());
    return kExitUsage;
}

// In --csv mode each row carries its own situation, so any situation flag is a usage error. It is
// checked before any file is opened.
int Batch(const CommandLine& cl)
{
    if (cl.anySituation) return Usage("--csv takes the situation from the file, not from flags");
    // A path of "-" reads standard input. It is named "standard input" in messages and is never
    // closed here.
    const bool fromStdin = cl.csvPath == "-";
    std::FILE* in = fromStdin ? stdin : OpenFile(cl.csvPath, "rb");
    const std::string inputName = fromStdin ? "standard input" : Escaped(cl.csvPath);
    if (!in) {
        std::fprintf(stderr, "tolvo-calc: cannot open %s: %s\n", inputName.c_str(),
                     std::strerror(errno));
        return kExitFailure;
    }
    std::string error;
    // The sink can be refused, as when a PDF path is given to a build without PDF. rc then stays
    // kExitFailure, and the input is still closed below.
    auto sink = MakeBatchSink(cl.doc, error);
    int rc = kExitFailure;
    if (!sink)
        std::fprintf(stderr, "tolvo-calc: %s\n", error.c_str());
    else
        rc = RunBatch(in, inputName, cl.delimiter, cl.doc.active(), *cl.rules.set, *sink);
    if (!fromStdin) std::fclose(in);
    return rc;
}

// A run for one employee from flags. Corps and job are both required; when both are missing,
// --corps is the one reported.
int Single(CommandLine& cl)
{
    if (!cl.sawCorps || !cl.sawJob)
        return Usage(cl.sawCorps ? "--job is required" : "--corps is required");
    PayRecord state;
    RowError err;
    // finish() runs before compute(), and either can refuse. When the refused column matches a
    // known column, the message names its flag; otherwise it names the figure as the engine gave
    // it.
    if (!cl.row.finish(err) || !cl.row.compute(state, err)) {
        // A figure the engine refused is named as itself, not as a flag.
        const ColumnInfo* c = FindColumn(err.column);
        std::fprintf(stderr, "tolvo-calc: %s%s: value %s: %s\n", c ? "flag --" : "",
                     c ? std::string(c->flag).c_str() : err.column.c_str(),
                     Quoted(err.value).c_str(), err.message.c_str());
        return kExitBadInput;
    }
    // Modes in order of precedence: an explanation, then values, then a document, then the plain
    // result. The plain result is either a CSV header with one row or a table.
    if (cl.rules.explain) return PrintExplanation(cl.rules, cl.row, state);
    if (!cl.doc.values.empty()) return PrintValues(cl.doc, cl.row);
    if (cl.doc.active()) return RunSingleDocument(cl.doc, cl.row);
    std::string out;
    if (cl.csvOut) {
        out.append(kOutputHeader);
        out.push_back('\n');
        AppendResultRow(out, state);
    } else {
        out = ResultTable(state);
    }
    return WriteOutput(out);
}

}  // namespace

int main(int argc, char** argv)
{
    UseBinaryStandardStreams();
    const std::vector<std::string> utf8 = Utf8Arguments(argc, argv);
    // argv[0] is dropped, with an empty vector guarded. Running with no arguments at all prints
    // the help but returns the usage status.
    const std::vector<std::string_view> args(utf8.begin() + (utf8.empty() ? 0 : 1), utf8.end());
    if (args.empty()) {
        WriteOutput(HelpText());
        return kExitUsage;
    }
    CommandLine cl;
    cl.doc.commandLine = argv;
    const ParseResult parsed = ParseCommandLine(args, cl);
    switch (parsed.outcome) {
    case ParseOutcome::Help:
        return WriteOutput(HelpText());
    case ParseOutcome::Usage:
        return Usage(parsed.message);
    case ParseOutcome::BadValue:
        std::fprintf(stderr, "tolvo-calc: %s\n", parsed.message.c_str());
        return kExitBadInput;
    case ParseOutcome::Run:
        break;
    }
    // A document is computed with the rules of its own month unless --date says otherwise.
    const bool documentsPickRules = cl.doc.active() && !cl.rules.haveDate;
    // The document month must be set before resolve(), so that the rule set picked is the one in
    // force for that month.
    if (documentsPickRules)
        cl.rules.documentMonth =
            report::DocumentMonth(KindOf(cl.doc), cl.doc.month, cl.doc.year, YearMonth::current());
    if (!cl.rules.resolve()) {
        std::fprintf(stderr, "tolvo-calc: %s\n", cl.rules.error.c_str());
        return kExitBadInput;
    }
    // Printing the rules book and register actions return here, before the row is given its rule
    // set.
    if (cl.rules.print) return PrintRulesBook(cl.rules);
    if (cl.reg.active()) return RunRegister(cl);
    cl.row.rules = cl.rules.set;
    // The rules book is passed to the documents only when they pick their own rules.
    if (documentsPickRules) cl.doc.book = &cl.rules.book;
    return cl.haveCsv ? Batch(cl) : Single(cl);
}
