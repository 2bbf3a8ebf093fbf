/*
 * Reads the arguments of tolvo-calc into a CommandLine and builds its help text. ParseCommandLine
 * walks the arguments once: a flag in the kFlags table runs its own lambda, and any other name is
 * looked up as a situation column and stored in the row. After the walk it checks how the flags
 * combine. Register mode is checked only by RegisterOptions::check. Otherwise the delimiter,
 * document and rules checks run in that order, and the first failing one gives the message.
 */
#include "options.h"

#include "document_request.h"

namespace tolvo::calc {

namespace {

// The three usage macros join this text as adjacent string literals. The text ends in an indent
// because HelpText appends the output header and then kHelpTail.
const char* kHelp =
    "Usage:\n"
    "  tolvo-calc --csv IN.csv [--delimiter ,|;]\n"
    "                                     compute every row of IN.csv ('-' reads stdin)\n"
    "  tolvo-calc --corps N --job N [situation flags] [--csv-out]\n"
    "                                     compute one employee\n" DOCUMENT_USAGE RULES_USAGE
        REGISTER_USAGE "\n"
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
    "                             6 digits on each side (in a ';' file ',' also) [empty: none]\n"
    "\n"
    "CSV input: a header line naming the columns in any order; a missing column or an\n"
    "empty cell takes its default; an unknown column is an error. Standard CSV quoting.\n"
    "Fields are separated by ',' or ';': the first of the two on the header line decides,\n"
    "or --delimiter gives it. A leading UTF-8 byte-order mark is skipped, and blank lines\n"
    "at the end are ignored. A record (one row, with the line breaks inside its quotes) is\n"
    "at most 65536 bytes.\n"
    "\n"
    "Output: the header\n"
    "  " /* header follows */;

const char* kHelpTail =
    "\nthen one row per input row, in order, always separated by ','. Amounts are the\n"
    "shortest decimal text that reads back as the same double. PerformanceRate is the\n"
    "mark, or 0 without one. PerformanceBonusEstimate is empty without a mark, xxXXXxx\n"
    "when the mark is above PerformanceCeiling, else the unrounded quarterly estimate.\n"
    "Single mode prints a readable table; --csv-out prints the header and one row instead.\n"
    "\n"
    "Errors: a bad row (unknown word, number out of range, older above children, a\n"
    "malformed number, a wrong number of fields, broken quoting) stops the run with exit\n"
    "status 2 and one line on stderr naming the line, the column and the value; the rows\n"
    "before it are printed, nothing of it or after it. A file that cannot be read or\n"
    "written stops the run with exit status 1 and the cause; a batch PDF is then not\n"
    "written, and a file already at its path stays as it was. A rules file that cannot\n"
    "be opened or is refused, or a month before its first set, stops the run with exit\n"
    "status 2 before any row. Usage errors exit with status 64.\n";

// Shared by --values and --document. The field changes only when the value is accepted, and a
// repeated flag overwrites the earlier value.
bool MonthlyOrAnnual(std::string& field, std::string_view flag, std::string_view v,
                     std::string& error)
{
    if (v != "monthly" && v != "annual") {
        error = "--" + std::string(flag) + " takes monthly or annual";
        return false;
    }
    field = std::string(v);
    return true;
}

// report::DocumentText decides whether the text can go into a document and fills `why`. The
// message is prefixed with the flag, as in "--name: " followed by the reason.
bool FieldFlag(std::string& field, std::string_view flag, std::string_view v, std::string& error)
{
    std::string why;
    if (!report::DocumentText(v, why)) {
        error = "--" + std::string(flag) + ": " + why;
        return false;
    }
    field = std::string(v);
    return true;
}

// Used for --month and --year. Any valid UTF-8 is accepted, including an empty value.
bool TextFlag(std::string& field, std::string_view flag, std::string_view v, std::string& error)
{
    if (!report::IsUtf8(v)) {
        error = "--" + std::string(flag) + " is not valid UTF-8 text";
        return false;
    }
    field = std::string(v);
    return true;
}

// Refuses only an empty value. For example, "--printer=" gives "--printer needs a queue name", and
// any other text is stored unchecked.
bool NamedFlag(std::string& field, std::string_view flag, std::string_view v, const char* what,
               std::string& error)
{
    if (v.empty()) {
        error = "--" + std::string(flag) + " needs " + what;
        return false;
    }
    field = std::string(v);
    return true;
}

bool FileFlag(std::string& field, std::string_view flag, std::string_view v, std::string& error)
{
    return NamedFlag(field, flag, v, "a file name", error);
}

// takesValue decides whether the parser consumes the next argument. A flag without a value must
// not be written as "--flag=...".
struct Flag {
    std::string_view name;
    bool takesValue;
    // False with `error` set when the value does not fit the flag.
    bool (*apply)(CommandLine& cl, std::string_view value, std::string& error);
};

// Every flag but the situation ones, which come from the column table.
constexpr Flag kFlags[] = {
    {"csv", true,
     [](CommandLine& cl, std::string_view v, std::string&) {
         // "-" is stored as given; the help says it reads standard input.
         cl.csvPath = std::string(v);
         cl.haveCsv = true;
         return true;
     }},
    {"csv-out", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.csvOut = true; }},
    {"delimiter", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         // Only the one-character values "," and ";" pass, so taking v[0] below is in range.
         if (v != "," && v != ";") {
             error = "--delimiter takes ',' or ';'";
             return false;
         }
         cl.delimiter = v[0];
         return true;
     }},
    {"progress", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.doc.progress = true; }},
    {"values", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         // An empty `values` field means the flag was not given; RegisterOptions::check relies on
         // this.
         return MonthlyOrAnnual(cl.doc.values, "values", v, error);
     }},
    {"document", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         return MonthlyOrAnnual(cl.doc.document, "document", v, error);
     }},
    {"pdf", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         // A PDF is written beside its target and renamed over it once whole,
         // which standard output cannot be.
         if (v == "-") {
             e = "--pdf writes a file: name one (standard output cannot take a PDF)";
             return false;
         }
         // From here on, the path must only be non-empty.
         return FileFlag(cl.doc.pdfPath, "pdf", v, e);
     }},
    {"printer", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return NamedFlag(cl.doc.printer, "printer", v, "a queue name", e);
     }},
    {"month", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return TextFlag(cl.doc.month, "month", v, e);
     }},
    {"year", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return TextFlag(cl.doc.year, "year", v, e);
     }},
    {"name", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FieldFlag(cl.doc.name, "name", v, e);
     }},
    {"employer", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FieldFlag(cl.doc.employer, "employer", v, e);
     }},
    {"bonus", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         if (v != "yes" && v != "no") {
             error = "--bonus takes yes or no";
             return false;
         }
         // bonusGiven tells "--bonus no" apart from no flag at all. RegisterOptions::check refuses
         // either form.
         cl.doc.bonus = v == "yes";
         cl.doc.bonusGiven = true;
         return true;
     }},
    {"print-rules", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.rules.print = true; }},
    {"rules", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FileFlag(cl.rules.file, "rules", v, e);
     }},
    {"date", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         // takeDate writes its own message into rules.error, and that message is copied out for
         // the parser.
         if (cl.rules.takeDate(v)) return true;
         error = cl.rules.error;
         return false;
     }},
    {"register", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FileFlag(cl.reg.path, "register", v, e);
     }},
    {"import", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FileFlag(cl.reg.importPath, "import", v, e);
     }},
    {"export", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FileFlag(cl.reg.exportPath, "export", v, e);
     }},
    {"run", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         // haveRun is set only after the month parses, so a bad value leaves register mode
         // untouched.
         if (!YearMonth::parse(v, cl.reg.run)) {
             error = "--run expects a month as YYYY-MM, not '" + Escaped(v) + "'";
             return false;
         }
         return cl.reg.haveRun = true;
     }},
    {"absences", true,
     [](CommandLine& cl, std::string_view v, std::string& e) {
         return FileFlag(cl.reg.absencesPath, "absences", v, e);
     }},
    {"close", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.reg.close = true; }},
    {"arrears", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.reg.arrears = true; }},
    {"journal", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         if (!YearMonth::parse(v, cl.reg.journal)) {
             error = "--journal expects a month as YYYY-MM, not '" + Escaped(v) + "'";
             return false;
         }
         return cl.reg.haveJournal = true;
     }},
    {"withholdings", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         if (!YearMonth::parse(v, cl.reg.withholdings)) {
             error = "--withholdings expects a month as YYYY-MM, not '" + Escaped(v) + "'";
             return false;
         }
         return cl.reg.haveWithholdings = true;
     }},
    {"year-totals", true,
     [](CommandLine& cl, std::string_view v, std::string& error) {
         YearMonth first;
         // The year is checked by parsing it as the first month of that year. A value that is not
         // exactly four characters is refused before parsing.
         if (v.size() != 4 || !YearMonth::parse(std::string(v) + "-01", first)) {
             error = "--year-totals expects a year as YYYY, not '" + Escaped(v) + "'";
             return false;
         }
         // Only the year of the parsed month is kept.
         cl.reg.yearTotals = first.year;
         return cl.reg.haveYearTotals = true;
     }},
    {"explain", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.rules.explain = true; }},
    {"json", false,
     [](CommandLine& cl, std::string_view, std::string&) { return cl.rules.json = true; }},
};

// A linear search over kFlags. A null result lets the parser try the name as a situation column
// next.
const Flag* FindOption(std::string_view name)
{
    for (const Flag& f : kFlags)
        if (f.name == name) return &f;
    return nullptr;
}

ParseResult Fails(ParseOutcome outcome, std::string message)
{
    return {outcome, std::move(message)};
}

}  // namespace

std::string RegisterOptions::check(const CommandLine& cl) const
{
    // Counts the register actions that produce something. --close and --absences are not counted
    // because they only modify --run. For example, --run with --arrears counts 2 and is refused.
    const int actions = int(!importPath.empty()) + int(!exportPath.empty()) + int(haveRun) +
                        int(arrears) + int(haveJournal) + int(haveWithholdings) +
                        int(haveYearTotals);
    const DocumentOptions& doc = cl.doc;
    // The first failing rule returns, so the order of these tests decides which message a user
    // sees when several rules are broken.
    if (path.empty())
        return "--import, --export, --run, --close, --arrears, --journal, --withholdings and "
               "--year-totals go with --register";
    if (actions != 1)
        return "--register takes one of --import, --export, --run, --arrears, --journal, "
               "--withholdings and --year-totals";
    // anySituation is set by every situation flag, so even a single --echelon conflicts with the
    // register.
    if (cl.haveCsv || cl.anySituation || cl.csvOut)
        return "--register takes the staff from the register, not from --csv or flags";
    if (cl.rules.print || cl.rules.explain || cl.rules.haveDate)
        return "--register goes with --rules only among the rules flags";
    if (!doc.values.empty() || !doc.printer.empty() || doc.progress || !doc.month.empty() ||
        !doc.year.empty() || !doc.name.empty() || !doc.employer.empty() || doc.bonusGiven)
        return "--register makes documents with --pdf only";
    // In register mode --delimiter is meaningful only for --import, which reads CSV.
    if (cl.delimiter != 0 && importPath.empty()) return "--delimiter goes with --csv or --import";
    if (close && !haveRun) return "--close goes with --run";
    if (!absencesPath.empty() && !haveRun) return "--absences goes with --run";
    // Import and export write no document, so a PDF path has no use there.
    if (!doc.pdfPath.empty() && (!importPath.empty() || !exportPath.empty()))
        return "--pdf goes with --run, --arrears, --journal, --withholdings or --year-totals";
    // --run with --pdf must say which document to draw. The next test refuses --document whenever
    // --run or --pdf is missing.
    if (haveRun && !doc.pdfPath.empty() && doc.document.empty())
        return "--pdf needs --document monthly|annual";
    if (!doc.document.empty() && (!haveRun || doc.pdfPath.empty()))
        return "--document goes with --run and --pdf";
    return {};
}

// The three parts are joined into one string so that the caller can write it in one call.
std::string HelpText()
{
    std::string text = kHelp;
    text.append(kOutputHeader);
    return text + kHelpTail;
}

ParseResult ParseCommandLine(const std::vector<std::string_view>& args, CommandLine& cl)
{
    RowError err;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Returns Help as soon as --help is reached, so arguments after it are not checked. An
        // error in an earlier argument returns first.
        if (a == "--help" || a == "-h") return {ParseOutcome::Help, {}};
        if (a.substr(0, 2) != "--")
            return Fails(ParseOutcome::Usage, "unexpected argument " + Quoted(a));
        std::string_view name = a.substr(2);
        std::string_view value;
        bool inlineValue = false;
        // The name is split at the first '=', so "--name=a=b" gives the value "a=b". "--name="
        // gives an empty value that still counts as inline.
        if (auto eq = name.find('='); eq != std::string_view::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* option = FindOption(name);
        // Columns are looked up only when no option matched. Columns marked `document` are refused
        // as flags even though they exist as CSV columns.
        const ColumnInfo* column = option ? nullptr : FindFlag(name);
        if (!option && (!column || column->document))
            return Fails(ParseOutcome::Usage, "unknown flag " + Quoted("--" + std::string(name)));
        // Situation flags always take a value.
        const bool takesValue = option ? option->takesValue : true;
        if (!takesValue && inlineValue)
            return Fails(ParseOutcome::Usage, "--" + std::string(name) + " takes no value");
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size())
                return Fails(ParseOutcome::Usage, "--" + std::string(name) + " needs a value");
            // The next argument is taken as the value whatever it looks like. For example, "--name
            // --csv" stores "--csv" as the name.
            value = args[++i];
        }
        if (option) {
            std::string error;
            if (!option->apply(cl, value, error)) return Fails(ParseOutcome::Usage, error);
            continue;
        }
        // A situation value that does not fit gives BadValue rather than Usage, with the value and
        // the reason from RowError.
        if (!cl.row.set(column->id, value, err))
            return Fails(ParseOutcome::BadValue, "flag --" + std::string(name) + ": value " +
                                                     Quoted(err.value) + ": " + err.message);
        // These stay true once set, so a repeated --corps or --job still counts as seen.
        cl.sawCorps = cl.sawCorps || column->id == Column::Corps;
        cl.sawJob = cl.sawJob || column->id == Column::Job;
        cl.anySituation = true;
    }
    // Any register action, even without --register, goes to RegisterOptions::check. That way a
    // stray --run gets the message that it needs --register.
    if (cl.reg.active() || cl.reg.haveRun || cl.reg.close || cl.reg.arrears || cl.reg.haveJournal ||
        cl.reg.haveWithholdings || cl.reg.haveYearTotals || !cl.reg.absencesPath.empty() ||
        !cl.reg.importPath.empty() || !cl.reg.exportPath.empty()) {
        const std::string why = cl.reg.check(cl);
        if (!why.empty()) return Fails(ParseOutcome::Usage, why);
        // In register mode the document and rules checks below are skipped; check already covers
        // those flags.
        return {};
    }
    // Outside register mode, --delimiter is meaningful only when a CSV file is read.
    if (cl.delimiter != 0 && !cl.haveCsv)
        return Fails(ParseOutcome::Usage, "--delimiter goes with --csv");
    // DocumentOptions::check is told whether this is a batch run and reports through doc.error.
    if (!cl.doc.check(cl.haveCsv)) return Fails(ParseOutcome::Usage, cl.doc.error);
    // Runs after the document check because it takes doc.active() as input.
    if (!cl.rules.check(cl.haveCsv, cl.doc.active(), cl.csvOut, cl.anySituation))
        return Fails(ParseOutcome::Usage, cl.rules.error);
    return {};
}

}  // namespace tolvo::calc
