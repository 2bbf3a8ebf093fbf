// tolvo-calc from the outside: its output contract and its errors.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a shell run left. status is the exit status, or -1 when the run did not end by exiting, for
// instance when a signal killed it. out and err hold the whole standard output and standard error,
// read back from their files.
struct Result {
    int status = -1;
    std::string out, err;
};

// Wraps s in single quotes for /bin/sh, so spaces, dollars and backslashes pass through unchanged.
// Each embedded single quote becomes the four characters '\'' (close, escaped quote, reopen), so
// it's becomes 'it'\''s'. Every path and free text handed to the shell goes through here, and the
// space in each Scratch folder name checks that it does.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A scratch folder whose path holds a space, removed at the end.
struct Scratch {
    // The name joins the process id and a per-process counter. Test processes running side by
    // side, and several Scratch objects alive at once in one process (Shell makes one for every
    // run), never share a folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("tolvo calc " + std::to_string(::getpid()) + "-" + std::to_string(++count));
    // create_directories throws if the folder cannot be made, which fails the calling test at
    // once.
    Scratch() { std::filesystem::create_directories(dir); }
    // Removes the whole tree, including anything the calculator wrote there, so every check on its
    // contents must happen while the object is alive.
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }
    // Writes text byte for byte, replacing any file of that name, and returns the full path for
    // building commands. The temporary stream is closed, and so flushed, before the path is
    // returned.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    // Names in the folder, sorted.
    std::vector<std::string> names() const
    {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            v.push_back(e.path().filename().string());
        // directory_iterator yields entries in no set order; sorting lets tests compare with a
        // literal list, which must itself be written in sorted order.
        std::sort(v.begin(), v.end());
        return v;
    }
    // Shared by every Scratch; the default initializer of dir increments it, so each construction
    // takes the next number.
    static inline int count = 0;
};

// Runs the shell command `cmd`, feeding `input` on stdin; `stdoutTo`
// replaces the captured standard output.
Result Shell(const std::string& cmd, const std::string& input = "",
             const std::string& stdoutTo = "")
{
    // Each run gets its own scratch folder for the stdin, stdout and stderr files; the folder goes
    // when Shell returns, after both outputs are read back.
    Scratch s;
    const std::string in = s.write("in", input);
    const auto out = s / "out", err = s / "err";
    // Redirections go after cmd, so they apply to its last command. stdoutTo is pasted in
    // unquoted, so a caller can pass a ready shell word such as /dev/full; the out file is then
    // never made and reads back empty.
    const std::string full = cmd + " <" + Quote(in) + " >" +
                             (stdoutTo.empty() ? Quote(out) : stdoutTo) + " 2>" + Quote(err);
    Result r;
    // std::system runs the line through /bin/sh -c and returns a status in the waitpid format,
    // decoded on the next line.
    const int raw = std::system(full.c_str());
    // Only a normal exit gives a real status; anything else gives -1, which no test expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // Both files must be read here, before s is destroyed at return and deletes them.
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// Runs tolvo-calc with `args`; `prefix` goes before the command (environment
// settings, a tracer).
Result Calc(const std::string& args, const std::string& input = "", const std::string& prefix = "",
            const std::string& stdoutTo = "")
{
    // TOLVO_CALC is the calculator's path, set at build time. It is quoted and args are not, so
    // each args string is shell text whose own quoting, as in --name 'Ali "B"', reaches the
    // calculator as written. prefix is pasted first, e.g. LD_DEBUG=files followed by a space, or
    // an strace command line that then runs the calculator.
    return Shell(prefix + Quote(TOLVO_CALC) + " " + args, input, stdoutTo);
}

// Splits on every sep with no quote handling. n separators always give n+1 parts, so an empty
// string gives one empty part and a trailing separator gives an empty last part; "a,,b" gives a,
// an empty part, and b.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Output rows as maps from header names to texts.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv)
{
    // Each row must end in a newline, so the last piece is empty and is checked and dropped.
    // "A,B\n1,2\n" gives the lines A,B and 1,2 plus an empty piece, and so one row {A: 1, B: 2}.
    // Cells split on bare commas, so this reads only output whose cells hold no commas or quotes.
    std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "");  // every row ends with a newline
    lines.pop_back();
    // If nothing is left after the empty piece is dropped, at(0) throws, and gtest reports that as
    // a failure of the calling test.
    const std::vector<std::string> header = Split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto cells = Split(lines[i], ',');
        // A row whose cell count differs is reported, then mapped only as far as both lists reach.
        // Its missing columns are absent, and a later at() on them throws.
        EXPECT_EQ(cells.size(), header.size()) << lines[i];
        std::map<std::string, std::string> row;
        for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k)
            row[header[k]] = cells[k];
        rows.push_back(row);
    }
    return rows;
}

// The column order of every CSV output, 30 columns. Tests compare the first output line with it
// verbatim and look for it in the --help text, so both must match it exactly.
const char* kHeader =
    "BaseSalary,MartyrChildSupplement,BaseSupplements,EchelonAmount,"
    "PedagogicalExperienceAllowance,DocumentationAllowance,FlatCompensatoryAllowance,"
    "QualificationAllowance,PriorExperienceAllowance,HigherPostBonus,GuaranteedWageDifference,"
    "GrossSalary,SingleSalaryAllowance,ChildrenAllowance,SocialSecurity,IncomeTax,"
    "MutualContribution,AbsenceDeduction,NetBeforeFamily,SupportAllowance,TaxableIncome,"
    "TaxBeforeAbatement,TaxAbatement,PerformanceRate,Category,Echelon,PerformanceCeiling,"
    "CorpsCode,NetPay,PerformanceBonusEstimate";

// Each case runs its flags with --csv-out and checks only the columns it lists; other columns may
// hold anything. In the first case the gross 36696.75 is 20385 + 3057.75 + 8154 + 2000 + 3100. The
// net 29543.11 is that gross less 3302.7 + 3517 + 333.94, where the tax 3517 is 5017 less the 1500
// abatement.
TEST(CalcSingle, WorkedExamplesThroughCsvOut)
{
    struct Case {
        std::string flags;
        std::map<std::string, std::string> want;
    };
    // More cross-checks. For corps 6, 12960 + 1296 + 3240 + 5700 gives the gross 23196, and for
    // corps 10, echelon 40 is eight times echelon 5 (5040 = 8 × 630). The absence cases stop at a
    // month. 29877.05 is the first case's net without the mutual (29543.11 + 333.94), the same for
    // 45 and 90 days, and with two children 2000 is still paid. In the widowed case the deduction
    // 29548.61 is 29543.11 plus the 5.5 single-salary allowance.
    const std::vector<Case> cases = {
        {"--corps 1 --job 0 --mutual yes",
         {{"BaseSalary", "20385"},
          {"SupportAllowance", "3057.75"},
          {"QualificationAllowance", "8154"},
          {"DocumentationAllowance", "2000"},
          {"FlatCompensatoryAllowance", "3100"},
          {"GrossSalary", "36696.75"},
          {"SocialSecurity", "3302.7"},
          {"MutualContribution", "333.94"},
          {"TaxableIncome", "33390"},
          {"TaxBeforeAbatement", "5017"},
          {"TaxAbatement", "1500"},
          {"IncomeTax", "3517"},
          {"NetPay", "29543.11"},
          {"PerformanceRate", "0"},
          {"PerformanceBonusEstimate", ""},
          {"Category", "10"},
          {"CorpsCode", "1"}}},
        {"--corps 2 --job 3 --public-years 33",
         {{"BaseSalary", "22410"}, {"PriorExperienceAllowance", "10353.42"}, {"Category", "11"}}},
        {"--corps 6 --job 0",
         {{"BaseSalary", "12960"},
          {"SupportAllowance", "1296"},
          {"QualificationAllowance", "3240"},
          {"FlatCompensatoryAllowance", "5700"},
          {"PerformanceCeiling", "30"},
          {"GuaranteedWageDifference", "0"},
          {"GrossSalary", "23196"}}},
        {"--corps 10 --job 0 --echelon 5", {{"EchelonAmount", "630"}, {"Echelon", "5"}}},
        {"--corps 10 --job 0 --echelon 40", {{"EchelonAmount", "5040"}}},
        {"--corps 9 --job 0 --other-years 1",
         {{"PriorExperienceAllowance", "68.985"},
          {"SupportAllowance", "992.3985"},
          {"QualificationAllowance", "2463.75"},
          {"GrossSalary", "20780.13"}}},
        {"--corps 12 --job 1", {{"Category", "7"}, {"PerformanceCeiling", "30"}}},
        {"--corps 1 --job 1 --echelon 3 --public-years 5 --other-years 2 --absence 3 --mark 35",
         {{"BaseSalary", "24165"},
          {"EchelonAmount", "3645"},
          {"PriorExperienceAllowance", "2029.86"},
          {"PerformanceRate", "35"},
          {"PerformanceBonusEstimate", "24805.4280201"}}},
        {"--corps 1 --job 0 --mark 40", {{"PerformanceBonusEstimate", "20034.378"}}},
        {"--corps 1 --job 0 --mark 40.5",
         {{"PerformanceBonusEstimate", "xxXXXxx"}, {"PerformanceRate", "40.5"}}},
        {"--corps 6 --job 6 --mark 35", {{"PerformanceBonusEstimate", "xxXXXxx"}}},
        {"--corps 1 --job 0 --absence 90 --mark 20", {{"PerformanceBonusEstimate", "0"}}},
        {"--corps 1 --job 0 --status married --spouse working --children 7 --older 2",
         {{"SingleSalaryAllowance", "0"}, {"ChildrenAllowance", "3622.5"}}},
        {"--corps 1 --job 0 --status widowed --spouse working", {{"SingleSalaryAllowance", "5.5"}}},
        {"--corps 2 --job 1 --echelon 5", {{"EchelonAmount", "3690"}, {"Category", "7"}}},
        {"--corps 2 --job 1 --echelon 6", {{"EchelonAmount", "4680"}}},
        {"--corps 6 --job 9 --martyr 1", {{"MartyrChildSupplement", "4410"}, {"Category", "16"}}},
        // The month's deduction counts at most its 30 days: the family allowances stay.
        {"--corps 1 --job 0 --absence 45", {{"AbsenceDeduction", "29877.05"}, {"NetPay", "0"}}},
        {"--corps 1 --job 0 --absence 90 --status married --children 2",
         {{"AbsenceDeduction", "29877.05"}, {"NetPay", "2000"}}},
        // A month away with the mutual: what the month leaves, no more; net 0.
        {"--corps 1 --job 0 --absence 29 --mutual yes", {{"NetPay", "661.97"}}},
        {"--corps 1 --job 0 --absence 30 --mutual yes",
         {{"AbsenceDeduction", "29543.11"}, {"NetBeforeFamily", "29543.11"}, {"NetPay", "0"}}},
        {"--corps 1 --job 0 --absence 90 --mutual yes --status widowed",
         {{"AbsenceDeduction", "29548.61"}, {"NetPay", "0"}}},
        {"--corps 1 --job 0 --status married", {{"SingleSalaryAllowance", "5.5"}}},
        {"--corps 5 --job 3 --echelon 7", {{"PedagogicalExperienceAllowance", "0"}}},
        {"--corps 2 --job 0", {{"DocumentationAllowance", "0"}}},
        {"--corps 3 --job 2", {{"Category", "15"}, {"QualificationAllowance", "13486.5"}}},
        {"--corps 3 --job 1 --martyr 1 --higher-post 100",
         {{"MartyrChildSupplement", "4320"},
          {"HigherPostBonus", "4500"},
          {"BaseSupplements", "8820"}}},
    };
    for (const Case& c : cases) {
        // --csv-out makes a single run print one header line and one data row.
        const Result r = Calc(c.flags + " --csv-out");
        ASSERT_EQ(r.status, 0) << c.flags << ": " << r.err;
        // The text up to the first newline is the header line; with no newline, find gives npos
        // and substr takes the whole output.
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), kHeader);
        const auto rows = Rows(r.out);
        ASSERT_EQ(rows.size(), 1u);
        // at() throws if a case names a column the header lacks, so a misspelt column fails
        // instead of passing unnoticed.
        for (const auto& [k, v] : c.want) EXPECT_EQ(rows[0].at(k), v) << c.flags << " " << k;
    }
}

TEST(CalcSingle, ReadableTableAndHelp)
{
    // Without --csv-out the result is a readable table. Only one Arabic label and the net 29877.05
    // are looked for; that net belongs to the first worked case's person without the mutual.
    const Result r = Calc("--corps 1 --job 0");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("الأجر الشهري الصافي"), std::string::npos);
    EXPECT_NE(r.out.find("29877.05"), std::string::npos);
    const Result h = Calc("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--higher-post"), std::string::npos);
    EXPECT_NE(h.out.find(kHeader), std::string::npos);
    // Echelon 13 is a bad value: status 2, and the message names the flag and quotes the value. An
    // unknown flag is a usage error with status 64, a different code from bad values.
    const Result bad = Calc("--corps 1 --job 0 --echelon 13");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--echelon"), std::string::npos);
    EXPECT_NE(bad.err.find("'13'"), std::string::npos);
    EXPECT_EQ(Calc("--corps 1 --job 0 --frobnicate 1").status, 64);
}

// One input mixes CRLF and LF endings, leaves cells empty, writes empty and quoted-empty cells,
// and quotes some values. Empty cells take defaults, quoted cells read like plain ones, and rows
// come out in input order.
TEST(CalcBatch, RowsInOrderWithDefaultsAndQuoting)
{
    const std::string csv = "mark,job,corps,status,children,older\r\n"
                            "35,0,1,,,\r\n"
                            "\"\",\"1\",\"1\",married,3,1\r\n"
                            ",3,6,\"married\",0,0\n";
    // --csv - reads the CSV from standard input, here the text Shell feeds in.
    const Result r = Calc("--csv -", csv);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("Category"), "10");
    EXPECT_EQ(rows[0].at("PerformanceRate"), "35");
    EXPECT_EQ(rows[1].at("Category"), "12");
    EXPECT_EQ(rows[1].at("ChildrenAllowance"), "1811.25");
    EXPECT_EQ(rows[1].at("SingleSalaryAllowance"), "800");
    // The second row gives no mark, so its bonus estimate is an empty cell, not 0.
    EXPECT_EQ(rows[1].at("PerformanceBonusEstimate"), "");
    EXPECT_EQ(rows[2].at("CorpsCode"), "6");
    EXPECT_EQ(rows[2].at("SingleSalaryAllowance"), "5.5");

    // The mark comes back as the shortest text of its value.
    const Result marks =
        Calc("--csv -", "corps,job,mark\n1,0,007.50\n1,0,0.000001\n1,0,12.340\n1,0,40.\n");
    ASSERT_EQ(marks.status, 0) << marks.err;
    const auto mrows = Rows(marks.out);
    ASSERT_EQ(mrows.size(), 4u);
    // Leading zeros, trailing zeros and a bare trailing point go: 007.50 gives 7.5, 12.340 gives
    // 12.34 and 40. gives 40, while 0.000001 keeps its plain decimal form.
    const char* want[] = {"7.5", "0.000001", "12.34", "40"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mrows[i].at("PerformanceRate"), want[i]);

    // The same file from a path, and a header with no rows.
    EXPECT_EQ(Calc("--csv /dev/stdin", csv).out, r.out);
    // A header alone is valid input: status 0 and the output header with no rows.
    const Result empty = Calc("--csv -", "corps,job\n");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, std::string(kHeader) + "\n");
}

TEST(CalcBatch, ABadRowStopsWithNothingOfItOrAfter)
{
    struct Case {
        std::string badLine;
        std::string column, value;
    };
    const std::vector<Case> cases = {
        {"1,0,,frobbed,0", "status", "frobbed"},
        {"13,0,,single,0", "corps", "13"},
        {"1,4,,single,0", "job", "4"},
        {"1,0,13,single,0", "echelon", "13"},
        {"10,0,41,single,0", "echelon", "41"},
        {"1,0,1.5,single,0", "echelon", "1.5"},
        {"1,0,-1,single,0", "echelon", "-1"},
        {"1,0", "-", "-"},
        {"1,0,0,single,0,7", "-", "-"},
        {"8,0,0,single,5", "higher_post", "5"},
        {"1,0,0,single,100000", "higher_post", "100000"},
    };
    const std::string header = "corps,job,echelon,status,higher_post\n";
    // The good row leaves higher_post empty, so it takes the default and passes.
    const std::string good = "1,0,0,single,\n";
    for (const Case& c : cases) {
        // The CSV lines are: header 1, good row 2, bad row 3, good row 4.
        const std::string input = header + good + c.badLine + "\n" + good;
        const Result r = Calc("--csv -", input);
        EXPECT_EQ(r.status, 2) << c.badLine;
        const auto rows = Rows(r.out);
        EXPECT_EQ(rows.size(), 1u) << c.badLine;  // the good row before, nothing after
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("column " + c.column), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("'" + c.value + "'"), std::string::npos) << r.err;
        // Counting newlines proves the message is a single line, whatever its wording.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    struct Other {
        std::string input, column, value;
    };
    const std::vector<Other> others = {
        {"corps,job,older,children\n1,0,3,2\n", "older", "3"},
        {"corps,job,mark\n1,0,1.2.3\n", "mark", "1.2.3"},
        {"corps,job,mark\n1,0,.\n", "mark", "."},
        {"corps,job,mutual\n1,0,maybe\n", "mutual", "maybe"},
        {"corps,job,children\n1,0,101\n", "children", "101"},
        {"corps,job,absence\n1,0,91\n", "absence", "91"},
        {"corps,job,public_years\n1,0,51\n", "public_years", "51"},
        {"corps,job,martyr\n1,0,2\n", "martyr", "2"},
        {"corps,job,spouse\n1,0,retired\n", "spouse", "retired"},
    };
    for (const Other& o : others) {
        const Result r = Calc("--csv -", o.input);
        EXPECT_EQ(r.status, 2) << o.input;
        EXPECT_EQ(r.out, std::string(kHeader) + "\n") << o.input;
        EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("column " + o.column), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("'" + o.value + "'"), std::string::npos) << r.err;
    }
}

// Deep in a long file the writer thread computes some of the rows: a row that
// only the computing finds bad, followed closely by one the reader rejects, is
// still the one told, and the output is exactly that of the rows before it.
TEST(CalcBatch, TheEarliestBadRowOfALongFileIsTold)
{
    const std::string header = "corps,job,children,older,status\n";
    std::vector<std::string> good;
    for (int i = 0; i < 40000; ++i)
        good.push_back("1,0," + std::to_string(i % 5 + 2) + "," + std::to_string(i % 3) +
                       ",single\n");
    for (std::size_t bad : {0u, 2047u, 9000u, 30001u}) {
        std::string before = header, input;
        for (std::size_t i = 0; i < bad; ++i) before += good[i];
        // Order: the rows before, then the row with 3 older of 2 children, then good[bad], then
        // the frobbed status row, then the remaining good rows. The two bad rows are two lines
        // apart.
        input = before + "1,0,2,3,single\n" + good[bad] + "1,0,0,0,frobbed\n";
        for (std::size_t i = bad + 1; i < good.size(); ++i) input += good[i];

        const Result r = Calc("--csv -", input);
        EXPECT_EQ(r.status, 2) << bad;
        // The expected output is that of a run given only the header and the rows before. No row
        // from the wrong row on may appear, good[bad] included.
        EXPECT_EQ(r.out, Calc("--csv -", before).out) << bad;
        // rfind from position 0 matches only at the start, so stderr must begin with the
        // calculator's prefix, this line number and column older.
        EXPECT_EQ(r.err.rfind("tolvo-calc: line " + std::to_string(bad + 2) + ": column older:", 0),
                  0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Each input fails in its header or its quoting; the empty input has no header at all.
TEST(CalcBatch, HeaderAndQuotingErrors)
{
    const std::vector<std::string> bad = {
        "",  // no header
        "corps,job,salary\n1,0,5\n",  // unknown column
        "corps,job,corps\n1,0,1\n",  // twice
        "corps\n1\n",  // job missing
        "corps,job\n1,\"0\n",  // unterminated quote
        "corps,job\n1,0\"x\n",  // quote inside a plain field
    };
    for (const std::string& in : bad) {
        const Result r = Calc("--csv -", in);
        EXPECT_EQ(r.status, 2) << in;
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.out.find("\n1"), std::string::npos) << in;  // no partial row
    }
    const Result r = Calc("--csv -", "status,corps,job\n\"married\",1,0\nsingle,1,9\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 3: column job: value '9'"), std::string::npos) << r.err;
    EXPECT_EQ(Rows(r.out).size(), 1u);
}

TEST(CalcValues, JsonListOfEverySetOperation)
{
    // --values monthly prints the set values of the monthly document as a JSON list of name and
    // value objects, one per line: integers bare, texts as quoted strings. The name holds double
    // quotes, which must come back escaped.
    const Result m = Calc("--values monthly --corps 1 --job 0 --name 'Ali \"B\"' --employer X");
    ASSERT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(m.out.rfind("[\n  {\"name\": \"rr\", \"value\": 1},", 0), 0u) << m.out;
    EXPECT_NE(m.out.find("{\"name\": \"np\", \"value\": \"Ali \\\"B\\\"\"}"), std::string::npos);
    EXPECT_NE(m.out.find("{\"name\": \"R\", \"value\": 0}"), std::string::npos);  // empty mark
    EXPECT_NE(m.out.find("{\"name\": \"net\", \"value\": \"29877.05\"}"), std::string::npos);
    // The list ends with a newline, the closing bracket and a final newline.
    EXPECT_EQ(m.out.substr(m.out.size() - 3), std::string("\n]\n"));

    // In the annual list with a bonus, rr is 0 and R is a quoted text with two decimals. The
    // xxXXXxx text seen in CSV output never appears.
    const Result a = Calc("--values annual --corps 1 --job 0 --mark 20 --bonus yes");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("{\"name\": \"rr\", \"value\": 0}"), std::string::npos);
    EXPECT_NE(a.out.find("{\"name\": \"R\", \"value\": \"40.00\"}"), std::string::npos);
    EXPECT_NE(a.out.find("{\"name\": \"prA\", \"value\": \""), std::string::npos);
    EXPECT_EQ(a.out.find("xxXXXxx"), std::string::npos);

    // An unknown document kind, and --values together with --pdf, are both usage errors, status
    // 64.
    EXPECT_EQ(Calc("--values weekly --corps 1 --job 0").status, 64);
    EXPECT_EQ(Calc("--values monthly --corps 1 --job 0 --pdf x.pdf").status, 64);
}

// A value of a --values list ("" when it is not set).
std::string Value(const std::string& json, const std::string& name)
{
    // The key carries the exact spacing the calculator prints. The loop keeps the last match, so
    // when a name is listed more than once the last value wins.
    const std::string key = "{\"name\": \"" + name + "\", \"value\": ";
    std::size_t at = std::string::npos;
    for (std::size_t p = json.find(key); p != std::string::npos; p = json.find(key, p + 1)) at = p;
    // A name that is not listed gives an empty string, so two lists that both lack a name compare
    // equal here.
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    // Returns the raw JSON text up to the next closing brace, quotes included: a text comes back
    // as "29877.05" with its quotes, a number as 1.
    return json.substr(from, json.find('}', from) - from);
}

// The bonus in the net needs a mark its row can print: without one, or above the
// ceiling, no document is issued, with one line and status 2.
TEST(CalcDocuments, TheBonusWithoutAPrintableMarkIsRefused)
{
    struct Case {
        std::string flags, err;
    };
    const Case cases[] = {
        {"--corps 10 --job 2 --echelon 12 --mark 35 --bonus yes",
         "tolvo-calc: the mark 35 is above the performance ceiling of 30\n"},
        {"--corps 1 --job 0 --mark 40.5 --bonus yes",
         "tolvo-calc: the mark 40.5 is above the performance ceiling of 40\n"},
        {"--corps 1 --job 0 --bonus yes", "tolvo-calc: the performance bonus needs a mark\n"},
    };
    // Each refusal is checked for both document kinds: status 2, exactly the given single line on
    // stderr, and nothing on stdout, not even the opening bracket.
    for (const Case& c : cases)
        for (const char* kind : {"monthly", "annual"}) {
            const Result r = Calc("--values " + std::string(kind) + " " + c.flags);
            EXPECT_EQ(r.status, 2) << c.flags;
            EXPECT_EQ(r.err, c.err) << c.flags;
            EXPECT_EQ(r.out, "") << c.flags;
        }
    // Within the ceiling, and without the bonus, the documents are issued.
    EXPECT_EQ(Calc("--values monthly --corps 10 --job 2 --echelon 12 --mark 30 --bonus yes").status,
              0);
    // A mark of 30, equal to the ceiling for these flags, is accepted with the bonus. 35 without
    // the bonus is accepted too, with pr holding the xxXXXxx text and rr still 1.
    const Result plain = Calc("--values monthly --corps 10 --job 2 --echelon 12 --mark 35");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(Value(plain.out, "pr"), "\"xxXXXxx\"");
    EXPECT_EQ(Value(plain.out, "rr"), "1");
}

// Absence is an event of one month: the statement leaves it out, the slip takes it off.
TEST(CalcDocuments, TheStatementLeavesOutTheMonthsAbsence)
{
    // One person with an echelon, widowed status and children, so the comparisons take in the
    // family allowances too.
    const std::string who =
        " --corps 1 --job 1 --echelon 4 --status widowed --children 3 --older 1";
    const Result slip = Calc("--values monthly" + who + " --absence 2");
    const Result present = Calc("--values monthly" + who);
    const Result statement = Calc("--values annual" + who + " --absence 2");
    const Result full = Calc("--values annual" + who);
    for (const Result* r : {&slip, &present, &statement, &full}) ASSERT_EQ(r->status, 0) << r->err;
    // Two days away take 2675.04 off the slip.
    EXPECT_EQ(Value(slip.out, "abse"), "\"2675.04\"");
    EXPECT_NE(Value(slip.out, "net"), Value(present.out, "net"));
    // The annual totals, and the net itself, must not change with the absence.
    for (const char* name : {"net", "netA", "brutA", "retA"})
        EXPECT_EQ(Value(statement.out, name), Value(full.out, name)) << name;
    EXPECT_EQ(Value(statement.out, "net"), Value(present.out, "net"));
}

// A month away with the mutual: the slip prints a net of 0.00 and its rows add
// up to it (gross + allowances - deductions - absence).
TEST(CalcDocuments, AMonthAwayPrintsANetOfZeroThatAddsUp)
{
    const Result r = Calc("--values monthly --corps 1 --job 0 --absence 30 --mutual yes");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Value(r.out, "net"), "\"00.00\"");  // the slip's pattern "00.00"
    EXPECT_EQ(Value(r.out, "brut"), "\"36696.75\"");
    EXPECT_EQ(Value(r.out, "ret"), "\"7153.64\"");  // 3302.70 + 3517.00 + 333.94
    EXPECT_EQ(Value(r.out, "allo"), "\"00.00\"");
    EXPECT_EQ(Value(r.out, "abse"), "\"29543.11\"");  // 36696.75 - 7153.64
}

TEST(CalcBatch, OfficeExportsGiveTheSameFigures)
{
    // The plain comma file is the reference; every export variant below must give byte-identical
    // output.
    const std::string plain = "corps,job,mark,status\n1,0,35,married\n6,3,,single\n";
    const Result want = Calc("--csv -", plain);
    ASSERT_EQ(want.status, 0) << want.err;
    ASSERT_EQ(Rows(want.out).size(), 2u);
    struct Case {
        std::string args, input;
    };
    // The variants are: a UTF-8 byte-order mark with CRLF endings, and the same with semicolons
    // found from the header. Another has a quoted mark followed by blank lines, one of them CRLF,
    // after the last row. The delimiter is also given explicitly, in both the --delimiter ';' and
    // --delimiter=, forms.
    const std::vector<Case> cases = {
        {"--csv -", "\xEF\xBB\xBF"
                    "corps,job,mark,status\r\n1,0,35,married\r\n6,3,,single\r\n"},
        {"--csv -", "\xEF\xBB\xBF"
                    "corps;job;mark;status\r\n1;0;35;married\r\n6;3;;single\r\n"},
        {"--csv -", "corps;job;mark;status\n1;0;\"35\";married\n6;3;;single\n\n\r\n\n"},
        {"--delimiter ';' --csv -", "corps;job;mark;status\n1;0;35;married\n6;3;;single\n"},
        {"--csv - --delimiter=,", plain + "\n"},
    };
    for (const Case& c : cases) {
        const Result r = Calc(c.args, c.input);
        EXPECT_EQ(r.status, 0) << c.input << r.err;
        EXPECT_EQ(r.out, want.out) << c.input;
    }
    // A blank line before more rows is still a wrong row.
    const Result gap = Calc("--csv -", "corps,job\n1,0\n\n1,0\n");
    EXPECT_EQ(gap.status, 2);
    EXPECT_NE(gap.err.find("line 3: column -: value '-': wrong number of fields (1, expected 2)"),
              std::string::npos)
        << gap.err;
    EXPECT_EQ(Rows(gap.out).size(), 1u);
    // tab is not an accepted --delimiter value: usage error, status 64.
    EXPECT_EQ(Calc("--csv - --delimiter tab", plain).status, 64);

    // A ';' file may write the mark with a decimal comma; a ',' file may not.
    const Result point = Calc("--csv -", "corps,job,mark\n1,0,35.5\n");
    ASSERT_EQ(point.status, 0) << point.err;
    const Result comma = Calc("--csv -", "corps;job;mark\n1;0;35,5\n");
    EXPECT_EQ(comma.status, 0) << comma.err;
    EXPECT_EQ(comma.out, point.out);
    const Result quoted = Calc("--csv -", "corps,job,mark\n1,0,\"35,5\"\n");
    EXPECT_EQ(quoted.status, 2);
    EXPECT_NE(quoted.err.find("column mark: value '35,5'"), std::string::npos) << quoted.err;
    EXPECT_EQ(Calc("--csv -", "corps;job;mark\n1;0;35,5,0\n").status, 2);
}

// The most characters of a name or an employer, as the calculator documents it.
constexpr std::size_t kFieldCharacters = 60;

TEST(CalcErrors, OneLineNamingTheLineTheColumnAndTheCause)
{
    // An array keeps the embedded NUL. The string is built with sizeof kNul - 1 so that only the
    // terminating NUL is dropped; building from a plain char pointer would stop at the first NUL.
    const char kNul[] = "corps,job,status\n1,0,\"a\0b\nc\"\n";
    const std::string longName(100000, 'n');
    // 60000 bytes is far past the 80 characters at which a bad value is cut in messages, yet the
    // case list treats it as a bad value, not a record too long like the 100000-byte longName.
    const std::string longValue(60000, 'v');
    std::string arabic;  // one character past what a document takes
    // The loop runs kFieldCharacters + 1 times, giving 61 letters of two UTF-8 bytes each, 122
    // bytes in all.
    for (std::size_t i = 0; i <= kFieldCharacters; ++i) arabic += "\u0639";
    std::string deep = "corps,job,mark\n";
    for (int i = 0; i < 140000; ++i) deep += "1,0,\n";
    struct Case {
        std::string args, input;
        int status;
        std::string err;
    };
    // Status 2 marks bad data, 64 usage errors, and 1 files that cannot be opened. Messages escape
    // NUL and newline as \0 and \n. They name the column by its header name, or by its number,
    // with the header text when a header cell is at fault.
    const std::vector<Case> cases = {
        {"--csv -", std::string(kNul, sizeof kNul - 1), 2,
         "line 2: column status: value 'a\\0b\\nc': expected single, married or widowed"},
        {"--csv -", "corps,job\n1,0\n1,\"0\n", 2, "line 3: column job: unterminated quoted field"},
        {"--csv -", "corps,job\n1,0x\"\n", 2, "line 2: column job: quote inside an unquoted field"},
        {"--csv -", "corps,job\n\"1\"x,0\n", 2, "line 2: column corps: text after a closing quote"},
        {"--csv -", "corps,\"jo\"b\n", 2, "line 1: column 2: text after a closing quote"},
        {"--csv -", "corps,job,salary\n", 2, "line 1: column 3 ('salary'): unknown column"},
        {"--csv -", "\n1,0\n", 2, "line 1: no header line"},
        {"--corps 1", "", 64, "--job is required"},
        {"--job 0", "", 64, "--corps is required"},
        {"--corps 1 --job 0 --bonus yes", "", 64, "--bonus go with --values, --pdf or --printer"},
        {"--corps 1 --job 0 --csv-out=yes", "", 64, "--csv-out takes no value"},
        {"--corps 1 --job 0 --delimiter ';'", "", 64, "--delimiter goes with --csv"},
        {"--csv - --progress", "corps,job\n", 64, "--progress goes with --csv and --pdf"},
        {"--values monthly --corps 1 --job 0 --name " + Quote("\xff"), "", 64,
         "--name: not valid UTF-8 text"},
        {"--csv -", "corps,job,mark\n1,0," + longName + "\n", 2,
         "line 2: column mark: record too long"},
        {"--csv -", deep + "1,0," + longName + "\n", 2,
         "line 140002: column mark: record too long"},
        // Bad values are quoted by their first 80 characters.
        {"--csv -", "corps,job,mark\n1,0," + longValue + "\n", 2,
         "line 2: column mark: value '" + longValue.substr(0, 80) + "...' (60000 bytes in all): "},
        {"--corps 1 --job 0 --mark " + longValue, "", 2,
         "flag --mark: value '" + longValue.substr(0, 80) + "...' (60000 bytes in all): "},
        {"--values monthly --corps 1 --job 0 --employer " + Quote(arabic), "", 64,
         "--employer: 61 characters, more than the 60 a document takes"},
        {"--pdf - --document monthly --corps 1 --job 0", "", 64, "--pdf writes a file: name one"},
        {"--csv " + Quote(std::filesystem::temp_directory_path()), "", 1, "Is a directory"},
        {"--csv " + Quote("/no such/file.csv"), "", 1,
         "cannot open /no such/file.csv: No such file"},
    };
    for (const Case& c : cases) {
        const Result r = Calc(c.args, c.input);
        // args is cut to 200 characters in failure output, since some hold 60000-byte values.
        EXPECT_EQ(r.status, c.status) << c.args.substr(0, 200) << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args.substr(0, 200) << "\n" << r.err;
        // Even with 60000- and 100000-byte values the whole message stays under 400 bytes.
        EXPECT_LT(r.err.size(), 400u) << r.err;
        // Only data errors are held to exactly one line here; usage and file errors are not
        // counted.
        if (c.status == 2) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    // A name of as many characters as a document takes is taken.
    arabic.resize(arabic.size() - 2);
    // Removing the last two bytes drops one two-byte letter, leaving exactly 60 characters, the
    // limit, which must be accepted.
    EXPECT_EQ(Calc("--values monthly --corps 1 --job 0 --name " + Quote(arabic)).status, 0);
    // Without a mark, and JSON for any text a name holds.
    const Result noMark = Calc("--corps 1 --job 0 --mark= --csv-out");
    ASSERT_EQ(noMark.status, 0) << noMark.err;
    EXPECT_EQ(Rows(noMark.out).at(0).at("PerformanceBonusEstimate"), "");
    const Result odd = Calc("--values monthly --corps 1 --job 0 --name " + Quote("a\"\\b"));
    ASSERT_EQ(odd.status, 0) << odd.err;
    // The name a"\b must come back with the quote and the backslash both escaped in the JSON text.
    EXPECT_NE(odd.out.find("\"value\": \"a\\\"\\\\b\"}"), std::string::npos) << odd.out;
}

// Names and employers take printable text only: no control characters, no
// marks that reorder the text (they cut a name in the register, or turn it
// round on the slip), from a flag or a CSV column alike.
TEST(CalcErrors, NamesRefuseControlAndDirectionCharacters)
{
    // Target folder for the CSV runs' PDF. It must end empty, so a refused row leaves neither a
    // document nor a temporary file.
    const Scratch dir;
    // Each entry pairs a text with the code point the message must name. Every text is refused as
    // a flag value with status 64, and as a CSV name cell with status 2.
    const struct {
        const char* text;
        const char* code;
    } bad[] = {
        {"a\tb", "U+0009"},
        {"a\rb", "U+000D"},
        {"a\x01", "U+0001"},
        {"a\x7f", "U+007F"},
        {"a\xc2\x85", "U+0085"},
        {"\xe2\x80\xae"
         "ab",
         "U+202E"},
        {"\xe2\x80\xaa"
         "ab",
         "U+202A"},
        {"\xe2\x81\xa6"
         "ab",
         "U+2066"},
        {"\xe2\x81\xa9"
         "ab",
         "U+2069"},
    };
    for (const auto& b : bad) {
        // Tags every failure in this round with its code point.
        SCOPED_TRACE(b.code);
        const Result flag = Calc("--values monthly --corps 1 --job 0 --employer " + Quote(b.text));
        EXPECT_EQ(flag.status, 64) << flag.err;
        EXPECT_NE(
            flag.err.find(std::string("--employer: control or direction character ") + b.code),
            std::string::npos)
            << flag.err;
        const Result row =
            Calc("--csv - --pdf " + Quote((dir / "slips.pdf").string()) + " --document monthly",
                 std::string("corps,job,name\n1,0,\"") + b.text + "\"\n");
        EXPECT_EQ(row.status, 2) << row.err;
        EXPECT_NE(row.err.find("line 2: column name: value '"), std::string::npos) << row.err;
        EXPECT_NE(row.err.find(b.code), std::string::npos) << row.err;
    }
    // A NUL cannot reach the calculator through a command-line argument, since arguments are C
    // strings, so it is tested only in a CSV cell.
    const char kNul[] = "corps,job,name\n1,0,\"a\0b\"\n";
    const Result nul =
        Calc("--csv - --pdf " + Quote((dir / "slips.pdf").string()) + " --document monthly",
             std::string(kNul, sizeof kNul - 1));
    EXPECT_EQ(nul.status, 2);
    EXPECT_NE(nul.err.find("U+0000"), std::string::npos) << nul.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
    // Arabic with its own mark of direction (U+200F) stays a name.
    EXPECT_EQ(
        Calc("--values monthly --corps 1 --job 0 --name " + Quote("\u0639\u200f\u0644")).status, 0);
}

TEST(CalcErrors, AFailedWriteNamesItsCause)
{
    // --help is included: even the help text must report a failed write.
    for (const char* args : {"--csv -", "--corps 1 --job 0", "--corps 1 --job 0 --csv-out",
                             "--values annual --corps 1 --job 0", "--help"}) {
        // /dev/full opens fine but fails every write with ENOSPC. The stdin text is used only by
        // the --csv - run.
        const Result r = Calc(args, "corps,job\n1,0\n", "", "/dev/full");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cannot write the output: No space left on device"), std::string::npos)
            << args << ": " << r.err;
    }
}

// strace may be missing or unable to trace here; a trial run on true tells which tests can use it.
bool CanTrace() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// strace makes the `when`-th read of `path` fail with EIO.
std::string FailingRead(const std::string& path, int when)
{
    // -P limits tracing, and so the injection, to calls on that path. when=N fails only its Nth
    // read, so with 2 the first read succeeds. The trailing space lets the calculator's command
    // follow directly.
    return "strace -o /dev/null -P " + Quote(path) +
           " -e trace=read -e inject=read:error=EIO:when=" + std::to_string(when) + " ";
}

TEST(CalcErrors, AReadFailureStopsTheRun)
{
    if (!CanTrace()) GTEST_SKIP() << "strace cannot run here";
    Scratch s;
    std::string rows = "corps,job,echelon\n";
    // 100000 rows make the file large enough that the run needs more than one read, so rows from
    // the first read come out before the second read fails.
    for (int i = 0; i < 100000; ++i) rows += "1,0,12\n";
    const std::string in = s.write("rows.csv", rows);
    const Result r = Calc("--csv " + Quote(in), "", FailingRead(in, 2));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot read " + in + ": Input/output error"), std::string::npos) << r.err;
    const auto out = Rows(r.out);
    EXPECT_GT(out.size(), 0u);
    EXPECT_LT(out.size(), 100000u);
    // Every row has echelon 12. A row cut short at the failure, such as 1,0,1, would print another
    // echelon, so any other value means a partial record was computed.
    for (const auto& row : out) ASSERT_EQ(row.at("Echelon"), "12");  // no row from a cut record
}

TEST(CalcLean, CsvSingleAndValuesRunsLoadNoWindowToolkit)
{
    for (const char* args : {"--csv -", "--corps 1 --job 0", "--values annual --corps 1 --job 0"}) {
        // LD_DEBUG=files makes the glibc loader report every library it loads on stderr. Finding
        // libc.so proves the report appeared, and no libQt in it means no Qt library was loaded in
        // these modes.
        const Result r = Calc(args, "corps,job\n1,0\n", "LD_DEBUG=files ");
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_NE(r.err.find("libc.so"), std::string::npos) << "the loader reported nothing";
        EXPECT_EQ(r.err.find("libQt"), std::string::npos) << args;
    }
}

#ifdef TOLVO_CALC_HAS_PDF
// Reads at most n bytes; gcount trims the string to what was actually read, so a shorter or
// missing file gives fewer bytes or none.
std::string Head(const std::filesystem::path& p, std::size_t n)
{
    std::ifstream f(p, std::ios::binary);
    std::string s(n, '\0');
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

// A CSV with the header corps,job and n copies of row, 1,0 by default.
std::string Employees(int n, const std::string& row = "1,0")
{
    std::string csv = "corps,job\n";
    for (int i = 0; i < n; ++i) csv += row + "\n";
    return csv;
}

TEST(CalcPdf, SingleAndBatchDocuments)
{
    Scratch s;
    const auto one = s / "one.pdf";
    Result r =
        Calc("--pdf " + Quote(one) + " --document monthly --corps 1 --job 0 --month M --year 2026");
    // A single document goes to the file, and with stderr redirected and no --progress nothing is
    // printed there.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Head(one, 5), "%PDF-");
    EXPECT_EQ(r.err, "");

    const auto many = s / "many.pdf";
    // The name, year, bonus and mark columns feed the annual batch.
    const std::string rows = "corps,job,name,year,bonus,mark\n1,0,A,2025,yes,35\n6,3,B,2026,no,\n";
    r = Calc("--csv - --pdf " + Quote(many) + " --document annual", rows);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Head(many, 5), "%PDF-");

    // Document columns belong to PDF batches only; --pdf needs --document.
    EXPECT_EQ(Calc("--csv -", rows).status, 2);
    EXPECT_EQ(Calc("--pdf " + Quote(one) + " --corps 1 --job 0").status, 64);
    // --printer prints one document on a queue, in place of a file; its usage errors are
    // found before the renderer starts, the queue by the renderer.
    for (const std::string flags :
         {" --corps 1 --job 0", " --document monthly --pdf x.pdf --corps 1 --job 0",
          " --document monthly --csv -"}) {
        // The loader report shows these usage errors are caught without loading Qt.
        r = Calc("--printer q" + flags, rows, "LD_DEBUG=files ");
        EXPECT_EQ(r.status, 64) << flags;
        EXPECT_NE(r.err.find("libc.so"), std::string::npos) << "the loader reported nothing";
        EXPECT_EQ(r.err.find("libQt"), std::string::npos) << flags;
    }
    r = Calc("--printer tolvo-no-such-queue --document monthly --corps 1 --job 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no printer queue 'tolvo-no-such-queue'"), std::string::npos) << r.err;
    // Only the two named PDFs remain: the printer runs left no file, and no write left a temporary
    // file.
    EXPECT_EQ(s.names(), (std::vector<std::string>{"many.pdf", "one.pdf"}));
}

// A refused document writes no file: a single one, or a batch with one refused row,
// told with its line.
TEST(CalcPdf, ARefusedDocumentWritesNothing)
{
    Scratch s;
    const auto one = s / "one.pdf";
    // The same refusal as for --values: status 2, one exact line, and no file at one.pdf.
    Result r = Calc("--pdf " + Quote(one) +
                    " --document monthly --corps 10 --job 2 --echelon 12 --mark 35 --bonus yes");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tolvo-calc: the mark 35 is above the performance ceiling of 30\n");
    const auto many = s / "many.pdf";
    const std::string rows = "corps,job,mark,bonus\n1,0,35,yes\n1,0,,yes\n1,0,,no\n";
    r = Calc("--csv - --pdf " + Quote(many) + " --document annual", rows);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "tolvo-calc: line 3: column mark: value '': the performance bonus needs a mark\n");
    EXPECT_EQ(s.names(), std::vector<std::string>{});
}

TEST(CalcPdf, AFailedBatchLeavesTheEarlierFileAndNothingElse)
{
    Scratch s;
    // The earlier slips.pdf and the user's own slips.pdf.part must both come through every failure
    // unchanged.
    const std::string target = s.write("slips.pdf", "earlier");
    s.write("slips.pdf.part", "the user's own");
    const std::string rows = "corps,job,name\n1,0,A\n6,3,B\n";
    struct Case {
        std::string input, prefix, err;
        int status;
    };
    const std::string in = s.write("rows.csv", rows);
    const std::vector<Case> cases = {
        {rows + "1,9,C\n", "", "line 4: column job: value '9'", 2},
        {rows + "1,\"0\n", "", "line 4: column job: unterminated quoted field", 2},
        {rows + "1,0,\xff\n", "", "line 4: column name: value '\xff': not valid UTF-8 text", 2},
        {rows + "1,0," + std::string(kFieldCharacters + 1, 'n') + "\n", "",
         "line 4: column name: value 'nnn", 2},
        {"", FailingRead(in, 2), "cannot read " + in + ": Input/output error", 1},
    };
    for (const Case& c : cases) {
        // Cases with a tracer are skipped where strace cannot run; the read failure needs the real
        // path rows.csv for strace -P.
        if (!c.prefix.empty() && !CanTrace()) continue;
        const std::string source = c.prefix.empty() ? "-" : Quote(in);
        const Result r = Calc("--csv " + source + " --pdf " + Quote(target) + " --document monthly",
                              c.input, c.prefix);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(target), "earlier");
        EXPECT_EQ(Slurp(s / "slips.pdf.part"), "the user's own");
        EXPECT_EQ(s.names(), (std::vector<std::string>{"rows.csv", "slips.pdf", "slips.pdf.part"}));
    }
}

TEST(CalcPdf, OnlyARegularFileIsReplaced)
{
    Scratch s;
    // A FIFO, a directory and a symlink to /dev/null stand where the PDF would go.
    ASSERT_EQ(::mkfifo((s / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(s / "folder");
    std::filesystem::create_symlink("/dev/null", s / "null");
    for (const char* name : {"pipe", "folder", "null"}) {
        // Refused before the first row: the bad row is never reached.
        const auto target = s / name;
        // The third data row has job 9, which would give status 2 if rows were read; status 1
        // shows the target is refused first.
        const Result r =
            Calc("--csv - --pdf " + Quote(target) + " --document monthly", Employees(2) + "1,9\n");
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find(target.string() + " is not a regular file"), std::string::npos)
            << r.err;
        // The single-document form refuses each of them too.
        const Result one = Calc("--pdf " + Quote(target) + " --document monthly --corps 1 --job 0");
        EXPECT_EQ(one.status, 1) << name;
    }
    struct stat st {};
    EXPECT_EQ(::lstat((s / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(s / "folder"));
    // is_symlink looks at the link itself; following it would find /dev/null.
    EXPECT_TRUE(std::filesystem::is_symlink(s / "null"));
    EXPECT_EQ(s.names(), (std::vector<std::string>{"folder", "null", "pipe"}));

    // A link to a regular file: the file is replaced, the link stays.
    s.write("real.pdf", "earlier");
    // A relative link target resolves against the link's own folder, so link.pdf points to
    // real.pdf beside it.
    std::filesystem::create_symlink("real.pdf", s / "link.pdf");
    ASSERT_EQ(
        Calc("--pdf " + Quote(s / "link.pdf") + " --document monthly --corps 1 --job 0").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(s / "link.pdf"));
    EXPECT_EQ(Head(s / "real.pdf", 5), "%PDF-");
}

// The signals a user can send that end a process by default.
constexpr int kSentSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};

// Runs `cmd` as from a terminal (every signal at its default, no core
// file), with files limited to `maxFileBytes` when given.
pid_t Spawn(const std::string& cmd, rlim_t maxFileBytes = RLIM_INFINITY)
{
    const pid_t pid = ::fork();
    // In the child, dispositions are reset because ignored signals stay ignored across exec, so a
    // runner that ignored one would hide the behaviour under test. The command runs as sh -c "exec
    // cmd", which replaces the shell, so the pid and wait status are the calculator's own. 127
    // reports a failed exec.
    if (pid == 0) {
        for (int sig : kSentSignals) ::signal(sig, SIG_DFL);
        for (int sig : {SIGPIPE, SIGXFSZ}) ::signal(sig, SIG_DFL);
        // A core limit of 0 keeps signals such as SIGQUIT from leaving a core file. The file-size
        // limit, when given, makes a write past it raise SIGXFSZ.
        const rlimit none{0, 0}, size{maxFileBytes, maxFileBytes};
        ::setrlimit(RLIMIT_CORE, &none);
        if (maxFileBytes != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &size);
        ::execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The parent gets the child's pid at once; the caller must Wait on it to reap the child.
    return pid;
}

// Waits for that one child and returns the raw status, to be read with the W macros.
int Wait(pid_t pid)
{
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return raw;
}

TEST(CalcPdf, ASignalRemovesTheTemporaryFile)
{
    Scratch s;
    // 3000 rows keep the run busy long enough to be caught mid-write.
    const std::string in = s.write("rows.csv", Employees(3000));
    const std::string target = s.write("slips.pdf", "earlier");
    for (int sig : kSentSignals) {
        const pid_t pid = Spawn(Quote(TOLVO_CALC) + " --csv " + Quote(in) + " --pdf " +
                                Quote(target) + " --document monthly 2>/dev/null");
        // Wait for the pages to start flowing into the temporary file.
        bool writing = false;
        // Polls every 50 ms for up to 600 rounds, 30 seconds in all, until a file starting with
        // slips.pdf. holds bytes. The target slips.pdf never matches, since the prefix, with its
        // dot, is longer than that name.
        for (int i = 0; i < 600 && !writing; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const auto& e : std::filesystem::directory_iterator(s.dir))
                writing = writing || (e.path().filename().string().rfind("slips.pdf.", 0) == 0 &&
                                      e.file_size() > 0);
        }
        EXPECT_TRUE(writing) << "no temporary file seen";
        ::kill(pid, sig);
        const int raw = Wait(pid);
        // The run must die by the very signal sent, not exit on its own.
        EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == sig) << sig;
        // Afterwards only the input and the untouched earlier target may remain.
        EXPECT_EQ(s.names(), (std::vector<std::string>{"rows.csv", "slips.pdf"})) << sig;
        EXPECT_EQ(Slurp(target), "earlier");
    }
}

// Signals the run causes itself: a file past `ulimit -f` (SIGXFSZ) ends it
// by the signal; a reader that goes away (`| head -1`) makes the next
// progress line a failed write that ends it with status 1. Both leave the
// earlier file and nothing else.
TEST(CalcPdf, SignalsTheRunCausesLeaveTheEarlierFile)
{
    Scratch s;
    const std::string in = s.write("rows.csv", Employees(2500));
    const std::string target = s.write("slips.pdf", "earlier");
    const std::string run = Quote(TOLVO_CALC) + " --csv " + Quote(in) + " --pdf " + Quote(target) +
                            " --document monthly";

    // Files are limited to 300 KiB, 307200 bytes. Writing the 2500-page PDF must raise SIGXFSZ,
    // whose default action ends the process.
    const int raw = Wait(Spawn(run + " 2>/dev/null", 300 * 1024));
    EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGXFSZ) << raw;
    EXPECT_EQ(s.names(), (std::vector<std::string>{"rows.csv", "slips.pdf"}));
    EXPECT_EQ(Slurp(target), "earlier");

    const auto status = s / "status", seen = s / "seen";
    // In the inner shell the calculator's progress output on stderr joins the pipe, and its exit
    // status goes to status. head -1 keeps the first line in seen, then exits and closes the pipe.
    const int piped = Wait(
        Spawn("sh -c " + Quote("(" + run + " --progress 2>&1; echo $? >" + Quote(status.string()) +
                               ") | head -1 >" + Quote(seen.string()))));
    EXPECT_TRUE(WIFEXITED(piped));
    EXPECT_EQ(Slurp(seen), "tolvo-calc: 1000 pages\n");
    EXPECT_EQ(Slurp(status), "1\n");
    // status and seen are removed so the folder listing can be compared.
    std::filesystem::remove(status);
    std::filesystem::remove(seen);
    EXPECT_EQ(s.names(), (std::vector<std::string>{"rows.csv", "slips.pdf"}));
    EXPECT_EQ(Slurp(target), "earlier");
}

// A full disk is named as such; the earlier file stays and nothing else is
// left. On a small file system of its own (a private mount namespace).
TEST(CalcPdf, AFullDiskIsNamed)
{
    // unshare -rm gives a user namespace mapped to root plus a private mount namespace, so the
    // script can mount a tmpfs without real privileges. Where that is refused, the test is
    // skipped.
    if (std::system("unshare -rm true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no private mount namespace here";
    Scratch s;
    const std::string in = s.write("rows.csv", Employees(50));
    const auto disk = s / "disk";
    std::filesystem::create_directory(disk);
    const std::string target = (disk / "slips.pdf").string();
    // Inside the namespace the script mounts a 256 KiB tmpfs on disk and writes the earlier target
    // with printf, so no newline follows. It then runs the 50-row batch and prints its status, the
    // folder listing and the target's contents, all as one shell line.
    const std::string script = "mount -t tmpfs -o size=256k tmpfs " + Quote(disk.string()) +
                               " && printf earlier >" + Quote(target) + " && { " +
                               Quote(TOLVO_CALC) + " --csv " + Quote(in) + " --pdf " +
                               Quote(target) + " --document monthly; echo \"status $?\"; ls -A " +
                               Quote(disk.string()) + "; cat " + Quote(target) + "; }";
    const Result r = Shell("unshare -rm sh -c " + Quote(script));
    EXPECT_NE(r.err.find("tolvo-calc: Cannot write " + target + ": No space left on device"),
              std::string::npos)
        << r.err;
    // Expected: status 1, only slips.pdf in the folder, and earlier with no newline after it, as
    // printf wrote it.
    EXPECT_EQ(r.out, "status 1\nslips.pdf\nearlier");
}

// `qpdf --check` finds nothing to say, with the exit status and every line
// of its report when it does.
::testing::AssertionResult ValidPdf(const std::filesystem::path& pdf)
{
    // All three conditions must hold; a failure carries the status and both outputs.
    const Result r = Shell("qpdf --check " + Quote(pdf.string()));
    if (r.status == 0 && r.out.find("WARNING") == std::string::npos &&
        r.out.find("No syntax or stream encoding errors found") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check: " << r.status << "\n" << r.out << r.err;
}

// One document per line: each corps group, the bonus on and off, absence
// or none, children or none, each cover shown and hidden in both kinds.
const char* kCoverRows[] = {
    "1,0,married,2,0,0,yes,25", "6,0,single,0,0,3,no,",     "10,0,widowed,3,1,2,yes,25",
    "3,1,single,0,0,2,no,",     "8,1,married,2,1,0,yes,25", "12,0,widowed,1,0,0,no,",
};
// The column order that kCoverRows follows. The same rows feed single runs as flags and batches as
// CSV.
const std::string kCoverHeader = "corps,job,status,children,older,absence,bonus,mark";

TEST(CalcPdf, EveryDocumentIsAValidFile)
{
    Scratch s;
    for (const char* document : {"monthly", "annual"}) {
        std::string batch = kCoverHeader + "\n";
        for (const char* row : kCoverRows) {
            SCOPED_TRACE(std::string(document) + " " + row);
            // Split keeps an empty last field, so f always has eight parts, and an empty f[7]
            // means no --mark.
            const auto f = Split(row, ',');
            // One file per document kind, overwritten by each row's run and checked right after
            // it.
            const auto one = s / (std::string(document) + ".pdf");
            std::string flags = " --corps " + f[0] + " --job " + f[1] + " --status " + f[2] +
                                " --children " + f[3] + " --older " + f[4] + " --absence " + f[5] +
                                " --bonus " + f[6] + (f[7].empty() ? "" : " --mark " + f[7]);
            const Result r = Calc("--pdf " + Quote(one.string()) + " --document " + document +
                                  " --month M --year 2026" + flags);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(ValidPdf(one));
            batch += std::string(row) + "\n";
        }
        const auto many = s / (std::string(document) + "-batch.pdf");
        const Result r =
            Calc("--csv - --pdf " + Quote(many.string()) + " --document " + document, batch);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(ValidPdf(many)) << document;
    }
    std::string large = kCoverHeader + "\n";
    // 500 rows cycle through the six cover rows (i % 6) to make one large batch, checked as a
    // whole.
    for (int i = 0; i < 500; ++i)
        large += std::string(kCoverRows[i % std::size(kCoverRows)]) + "\n";
    const auto big = s / "500.pdf";
    const Result r = Calc("--csv - --pdf " + Quote(big.string()) + " --document monthly", large);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ValidPdf(big));
}

// A batch has one bookmark per page, "<name> — <month> <year>" (the year
// alone for statements), and opens as an Arabic document: right to left,
// its title shown.
TEST(CalcPdf, BatchesHaveABookmarkPerPage)
{
    Scratch s;
    // The third row has no name, so its bookmark is the month and year alone.
    const std::string rows = "corps,job,name,month,year\n1,0,لأمين بن عيسى,جانفي,2027\n"
                             "6,3,A,ماي,2026\n10,0,,جوان,2026\n";
    struct Case {
        const char* document;
        std::vector<std::string> titles;
    };
    for (const Case& c :
         {Case{"monthly", {"لأمين بن عيسى — جانفي 2027", "A — ماي 2026", "جوان 2026"}},
          Case{"annual", {"لأمين بن عيسى — 2027", "A — 2026", "2026"}}}) {
        SCOPED_TRACE(c.document);
        const auto pdf = s / (std::string(c.document) + ".pdf");
        ASSERT_EQ(
            Calc("--csv - --pdf " + Quote(pdf.string()) + " --document " + c.document, rows).status,
            0);
        // qpdf prints the outlines alone as JSON.
        const Result outline = Shell("qpdf --json=2 --json-key=outlines " + Quote(pdf.string()));
        ASSERT_EQ(outline.status, 0) << outline.err;
        std::size_t at = 0;
        for (std::size_t page = 0; page < c.titles.size(); ++page) {
            // Each title is searched for from the previous match, so the titles must appear in
            // page order.
            at = outline.out.find("\"title\": \"" + c.titles[page] + "\"", at);
            ASSERT_NE(at, std::string::npos) << c.titles[page] << "\n" << outline.out;
            const std::string key = "\"destpageposfrom1\": ";  // before the title: keys sorted
            const std::size_t dest = outline.out.rfind(key, at);
            ASSERT_NE(dest, std::string::npos);
            // stoi reads the page number after the key and stops at the comma that follows it.
            EXPECT_EQ(std::stoi(outline.out.substr(dest + key.size())), int(page) + 1)
                << c.titles[page];
        }
        // No title follows the last one: one bookmark per page, and no more.
        EXPECT_EQ(outline.out.find("\"title\"", at + 1), std::string::npos) << "one per page";

        const Result trailer = Shell("qpdf --show-object=trailer " + Quote(pdf.string()));
        // The trailer's /Root entry reads N 0 R. stoi on the text after the six characters of
        // /Root and a space takes N, the catalog's object number.
        const std::size_t root = trailer.out.find("/Root ");
        ASSERT_NE(root, std::string::npos) << trailer.out;
        const Result catalog =
            Shell("qpdf --show-object=" + std::to_string(std::stoi(trailer.out.substr(root + 6))) +
                  " " + Quote(pdf.string()));
        EXPECT_NE(
            catalog.out.find("/ViewerPreferences << /Direction /R2L /DisplayDocTitle true >>"),
            std::string::npos)
            << catalog.out;
        EXPECT_NE(catalog.out.find("/Lang (ar)"), std::string::npos) << catalog.out;
        EXPECT_TRUE(ValidPdf(pdf));
    }
}

TEST(CalcPdf, TwoRunsToOneFileLeaveAWholeDocument)
{
    Scratch s;
    // Two inputs of 1000 rows each, one of 1,0 rows and one of 6,3 rows.
    const std::string a = s.write("a.csv", Employees(1000)),
                      b = s.write("b.csv", Employees(1000, "6,3"));
    const auto target = s / "slips.pdf";
    auto run = [&](const std::string& in, const char* flags, const std::string& err) {
        return Spawn(Quote(TOLVO_CALC) + " --csv " + Quote(in) + " --pdf " + Quote(target) +
                     " --document monthly " + flags + " 2>" + Quote(s / err));
    };
    // Both runs start before either is waited for, so they write the same target at the same time.
    const pid_t pa = run(a, "--progress", "a.err"), pb = run(b, "", "b.err");
    const int ra = Wait(pa), rb = Wait(pb);
    EXPECT_TRUE(WIFEXITED(ra) && WEXITSTATUS(ra) == 0) << Slurp(s / "a.err");
    EXPECT_TRUE(WIFEXITED(rb) && WEXITSTATUS(rb) == 0) << Slurp(s / "b.err");
    // The target must be one whole PDF, from %PDF- to %%EOF, with 1000 pages, from one run or the
    // other, never a mix or a cut file.
    const std::string pdf = Slurp(target);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    EXPECT_NE(pdf.find("/Count 1000"), std::string::npos);
    // Page counts only on a terminal or when asked for.
    EXPECT_NE(Slurp(s / "a.err").find("tolvo-calc: 1000 pages written\n"), std::string::npos);
    EXPECT_EQ(Slurp(s / "b.err"), "");
    // Neither run leaves a temporary file behind.
    EXPECT_EQ(s.names(),
              (std::vector<std::string>{"a.csv", "a.err", "b.csv", "b.err", "slips.pdf"}));
}
#endif

}  // namespace
