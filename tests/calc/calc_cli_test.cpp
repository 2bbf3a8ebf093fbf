// tolvo-calc from the outside: its output contract and its errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
    // The program's exit code, or -1 when it did not exit normally, as after a signal.
    int status = -1;
    std::string out, err;
};

// Wraps s in single quotes for the shell. A quote inside closes the string, adds an escaped quote
// and reopens it, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs tolvo-calc with `args`, feeding `input` on stdin.
Result Calc(const std::string& args, const std::string& input = "")
{
    // The folder name carries the process id, so test processes running at the same time do not
    // share files. Calls within one process reuse the folder, and each call removes it at the end.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tolvo-calc-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in", out = dir / "out", err = dir / "err";
    // The input file is written even when empty, so the stdin redirect always finds a file.
    std::ofstream(in, std::ios::binary) << input;
    // args are pasted in unquoted, so callers quote values themselves, as the --name 'Ali "B"'
    // case below does.
    const std::string cmd = std::string(TOLVO_CALC) + " " + args + " <" + Quote(in) + " >" +
                            Quote(out) + " 2>" + Quote(err);
    Result r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    std::filesystem::remove_all(dir);
    return r;
}

// Keeps empty fields: "a,,b" gives three parts, a trailing separator gives an empty last part, and
// "" gives one empty part. Quotes get no special treatment.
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
    std::vector<std::string> lines = Split(csv, '\n');
    EXPECT_FALSE(lines.empty());
    // Splitting "h\nr\n" gives "h", "r" and "", so an empty last element proves the final newline;
    // that element is then dropped.
    EXPECT_EQ(lines.back(), "");  // every row ends with a newline
    lines.pop_back();
    // When the output is empty, nothing remains after pop_back, so at(0) throws, and googletest
    // reports the test as failed.
    const std::vector<std::string> header = Split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto cells = Split(lines[i], ',');
        EXPECT_EQ(cells.size(), header.size()) << lines[i];
        std::map<std::string, std::string> row;
        // Cells are keyed by header name; a short row leaves later columns out, and a later at()
        // on them fails the test.
        for (std::size_t k = 0; k < header.size() && k < cells.size(); ++k) row[header[k]] = cells[k];
        rows.push_back(row);
    }
    return rows;
}

// The exact first line the program must print, in this column order; the tests compare it
// character for character.
const char* kHeader =
    "BaseSalary,MartyrChildSupplement,BaseSupplements,EchelonAmount,"
    "PedagogicalExperienceAllowance,DocumentationAllowance,FlatCompensatoryAllowance,"
    "QualificationAllowance,PriorExperienceAllowance,HigherPostBonus,GuaranteedWageDifference,"
    "GrossSalary,SingleSalaryAllowance,ChildrenAllowance,SocialSecurity,IncomeTax,"
    "MutualContribution,AbsenceDeduction,NetBeforeFamily,SupportAllowance,TaxableIncome,"
    "TaxBeforeAbatement,TaxAbatement,PerformanceRate,Category,Echelon,PerformanceCeiling,"
    "CorpsCode,NetPay,PerformanceBonusEstimate";

TEST(CalcSingle, WorkedExamplesThroughCsvOut)
{
    struct Case {
        std::string flags;
        std::map<std::string, std::string> want;
    };
    // Each case lists only the columns it checks. In the first case, GrossSalary 36696.75 minus
    // SocialSecurity 3302.7, IncomeTax 3517 and MutualContribution 333.94 gives NetPay 29543.11,
    // and IncomeTax is TaxBeforeAbatement 5017 less TaxAbatement 1500. Without --mark, the rate is
    // 0 and the estimate is empty.
    const std::vector<Case> cases = {
        {"--corps 1 --job 0 --mutual yes",
         {{"BaseSalary", "20385"}, {"SupportAllowance", "3057.75"},
          {"QualificationAllowance", "8154"}, {"DocumentationAllowance", "2000"},
          {"FlatCompensatoryAllowance", "3100"}, {"GrossSalary", "36696.75"},
          {"SocialSecurity", "3302.7"}, {"MutualContribution", "333.94"},
          {"TaxableIncome", "33390"}, {"TaxBeforeAbatement", "5017"}, {"TaxAbatement", "1500"},
          {"IncomeTax", "3517"}, {"NetPay", "29543.11"}, {"PerformanceRate", "0"},
          {"PerformanceBonusEstimate", ""}, {"Category", "10"}, {"CorpsCode", "1"}}},
        {"--corps 2 --job 3 --public-years 33",
         {{"BaseSalary", "22410"}, {"PriorExperienceAllowance", "10353.42"},
          {"Category", "11"}}},
        {"--corps 6 --job 0",
         {{"BaseSalary", "12960"}, {"SupportAllowance", "1296"},
          {"QualificationAllowance", "3240"}, {"FlatCompensatoryAllowance", "5700"},
          {"PerformanceCeiling", "30"}, {"GuaranteedWageDifference", "0"},
          {"GrossSalary", "23196"}}},
        {"--corps 10 --job 0 --echelon 5", {{"EchelonAmount", "630"}, {"Echelon", "5"}}},
        {"--corps 10 --job 0 --echelon 40", {{"EchelonAmount", "5040"}}},
        {"--corps 9 --job 0 --other-years 1",
         {{"PriorExperienceAllowance", "68.985"}, {"SupportAllowance", "992.3985"},
          {"QualificationAllowance", "2463.75"}, {"GrossSalary", "20780.13"}}},
        {"--corps 12 --job 1", {{"Category", "7"}, {"PerformanceCeiling", "30"}}},
        {"--corps 1 --job 1 --echelon 3 --public-years 5 --other-years 2 --absence 3 --mark 35",
         {{"BaseSalary", "24165"}, {"EchelonAmount", "3645"},
          {"PriorExperienceAllowance", "2029.86"}, {"PerformanceRate", "35"},
          {"PerformanceBonusEstimate", "24805.4280201"}}},
        {"--corps 1 --job 0 --mark 40", {{"PerformanceBonusEstimate", "20034.378"}}},
        {"--corps 1 --job 0 --mark 40.5", {{"PerformanceBonusEstimate", "xxXXXxx"},
                                           {"PerformanceRate", "40.5"}}},
        {"--corps 6 --job 6 --mark 35", {{"PerformanceBonusEstimate", "xxXXXxx"}}},
        {"--corps 1 --job 0 --absence 90 --mark 20", {{"PerformanceBonusEstimate", "0"}}},
        {"--corps 1 --job 0 --status married --spouse working --children 7 --older 2",
         {{"SingleSalaryAllowance", "0"}, {"ChildrenAllowance", "3622.5"}}},
        {"--corps 1 --job 0 --status widowed --spouse working",
         {{"SingleSalaryAllowance", "5.5"}}},
        {"--corps 2 --job 1 --echelon 5", {{"EchelonAmount", "3690"}, {"Category", "7"}}},
        {"--corps 2 --job 1 --echelon 6", {{"EchelonAmount", "4680"}}},
        {"--corps 6 --job 9 --martyr 1", {{"MartyrChildSupplement", "4410"}, {"Category", "16"}}},
        {"--corps 1 --job 0 --absence 45",
         {{"AbsenceDeduction", "44815.57"}, {"NetPay", "-14938.52"}}},
        {"--corps 1 --job 0 --status married", {{"SingleSalaryAllowance", "5.5"}}},
        {"--corps 5 --job 3 --echelon 7", {{"PedagogicalExperienceAllowance", "0"}}},
        {"--corps 2 --job 0", {{"DocumentationAllowance", "0"}}},
        {"--corps 3 --job 2", {{"Category", "15"}, {"QualificationAllowance", "13486.5"}}},
        {"--corps 3 --job 1 --martyr 1 --higher-post 100",
         {{"MartyrChildSupplement", "4320"}, {"HigherPostBonus", "4500"},
          {"BaseSupplements", "8820"}}},
    };
    // Each case runs the program once with --csv-out and needs exit status 0.
    for (const Case& c : cases) {
        const Result r = Calc(c.flags + " --csv-out");
        ASSERT_EQ(r.status, 0) << c.flags << ": " << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), kHeader);
        const auto rows = Rows(r.out);
        // Each run must print exactly one data row; at() fails the test when an expected column is
        // missing.
        ASSERT_EQ(rows.size(), 1u);
        for (const auto& [k, v] : c.want) EXPECT_EQ(rows[0].at(k), v) << c.flags << " " << k;
    }
}

TEST(CalcSingle, ReadableTableAndHelp)
{
    const Result r = Calc("--corps 1 --job 0");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("الأجر الشهري الصافي"), std::string::npos);
    // This is the first worked case without --mutual yes: 29543.11 plus the mutual contribution of
    // 333.94 gives 29877.05.
    EXPECT_NE(r.out.find("29877.05"), std::string::npos);
    const Result h = Calc("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("--higher-post"), std::string::npos);
    EXPECT_NE(h.out.find(kHeader), std::string::npos);
    // An out-of-range flag value exits with 2 and names both the flag and the quoted value, while
    // an unknown flag exits with 64.
    const Result bad = Calc("--corps 1 --job 0 --echelon 13");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--echelon"), std::string::npos);
    EXPECT_NE(bad.err.find("'13'"), std::string::npos);
    EXPECT_EQ(Calc("--corps 1").status, 2);            // job required
    EXPECT_EQ(Calc("--corps 1 --job 0 --frobnicate 1").status, 64);
}

TEST(CalcBatch, RowsInOrderWithDefaultsAndQuoting)
{
    // The batch mixes CRLF and LF endings, quoted and empty fields, and a header order unlike the
    // output's. Empty fields take defaults, and rows come out in input order.
    const std::string csv =
        "mark,job,corps,status,children,older\r\n"
        "35,0,1,,,\r\n"
        "\"\",\"1\",\"1\",married,3,1\r\n"
        ",3,6,\"married\",0,0\n";
    const Result r = Calc("--csv -", csv);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("Category"), "10");
    EXPECT_EQ(rows[0].at("PerformanceRate"), "35");
    EXPECT_EQ(rows[1].at("Category"), "12");
    EXPECT_EQ(rows[1].at("ChildrenAllowance"), "1811.25");
    EXPECT_EQ(rows[1].at("SingleSalaryAllowance"), "800");
    // An empty quoted mark leaves the estimate empty, just as a missing mark does.
    EXPECT_EQ(rows[1].at("PerformanceBonusEstimate"), "");
    EXPECT_EQ(rows[2].at("CorpsCode"), "6");
    EXPECT_EQ(rows[2].at("SingleSalaryAllowance"), "5.5");

    // The mark comes back as the shortest text of its value.
    const Result marks = Calc("--csv -", "corps,job,mark\n1,0,007.50\n1,0,0.000001\n1,0,12.340\n1,0,40.\n");
    ASSERT_EQ(marks.status, 0) << marks.err;
    const auto mrows = Rows(marks.out);
    ASSERT_EQ(mrows.size(), 4u);
    const char* want[] = {"7.5", "0.000001", "12.34", "40"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(mrows[i].at("PerformanceRate"), want[i]);

    // The same file from a path, and a header with no rows.
    EXPECT_EQ(Calc("--csv /dev/stdin", csv).out, r.out);
    // A header with no rows prints the header line alone and succeeds.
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
    // Too few and too many fields are both reported under column "-".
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
    const std::string good = "1,0,0,single,\n";
    for (const Case& c : cases) {
        const std::string input = header + good + c.badLine + "\n" + good;
        const Result r = Calc("--csv -", input);
        EXPECT_EQ(r.status, 2) << c.badLine;
        const auto rows = Rows(r.out);
        EXPECT_EQ(rows.size(), 1u) << c.badLine;  // the good row before, nothing after
        EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("column " + c.column), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("'" + c.value + "'"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    struct Other { std::string input, column, value; };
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

TEST(CalcBatch, HeaderAndQuotingErrors)
{
    // Each of these inputs must fail with status 2 and a message before any data row is printed.
    const std::vector<std::string> bad = {
        "",                                   // no header
        "corps,job,salary\n1,0,5\n",          // unknown column
        "corps,job,corps\n1,0,1\n",           // twice
        "corps\n1\n",                          // job missing
        "corps,job\n1,\"0\n",                  // unterminated quote
        "corps,job\n1,0\"x\n",                 // quote inside a plain field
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
    // The shell quoting passes the name Ali "B", which must come back with its quotes escaped in
    // JSON.
    const Result m = Calc("--values monthly --corps 1 --job 0 --name 'Ali \"B\"' --employer X");
    ASSERT_EQ(m.status, 0) << m.err;
    // The monthly list starts with "rr" set to 1; the annual list below has it at 0.
    EXPECT_EQ(m.out.rfind("[\n  {\"name\": \"rr\", \"value\": 1},", 0), 0u) << m.out;
    EXPECT_NE(m.out.find("{\"name\": \"np\", \"value\": \"Ali \\\"B\\\"\"}"), std::string::npos);
    EXPECT_NE(m.out.find("{\"name\": \"R\", \"value\": 0}"), std::string::npos);  // empty mark
    EXPECT_NE(m.out.find("{\"name\": \"net\", \"value\": \"29877.05\"}"), std::string::npos);
    EXPECT_EQ(m.out.substr(m.out.size() - 3), std::string("\n]\n"));

    const Result a = Calc("--values annual --corps 1 --job 0 --mark 20 --bonus yes");
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("{\"name\": \"rr\", \"value\": 0}"), std::string::npos);
    EXPECT_NE(a.out.find("{\"name\": \"R\", \"value\": \"40.00\"}"), std::string::npos);
    EXPECT_NE(a.out.find("{\"name\": \"prA\", \"value\": \""), std::string::npos);
    EXPECT_EQ(a.out.find("xxXXXxx"), std::string::npos);

    // An unknown list kind, or --values combined with --pdf, is a usage error with status 64.
    EXPECT_EQ(Calc("--values weekly --corps 1 --job 0").status, 64);
    EXPECT_EQ(Calc("--values monthly --corps 1 --job 0 --pdf x.pdf").status, 64);
}

#ifdef TOLVO_CALC_HAS_PDF
// Reads at most n bytes; gcount trims the result for a shorter file, and a missing file gives "".
std::string Head(const std::filesystem::path& p, std::size_t n)
{
    std::ifstream f(p, std::ios::binary);
    std::string s(n, '\0');
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

TEST(CalcPdf, SingleAndBatchDocuments)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tolvo-pdf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto one = dir / "one.pdf";
    Result r = Calc("--pdf " + Quote(one) + " --document monthly --corps 1 --job 0 --month M --year 2026");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the "%PDF-" header is checked, not the pages.
    EXPECT_EQ(Head(one, 5), "%PDF-");

    const auto many = dir / "many.pdf";
    const std::string rows = "corps,job,name,year,bonus\n1,0,A,2025,yes\n6,3,B,2026,no\n";
    r = Calc("--csv - --pdf " + Quote(many) + " --document annual", rows);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Head(many, 5), "%PDF-");

    // A bad row leaves no PDF behind, whole or partial.
    const auto bad = dir / "bad.pdf";
    // The fourth line has job 9, so the run fails after two good rows. Neither the PDF nor a
    // ".part" file beside it may remain.
    r = Calc("--csv - --pdf " + Quote(bad) + " --document monthly", rows + "1,9,C,2026,no\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 4: column job: value '9'"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(bad));
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.pdf.part"));

    // Document columns belong to PDF batches only; --pdf needs --document.
    EXPECT_EQ(Calc("--csv -", rows).status, 2);
    EXPECT_EQ(Calc("--pdf " + Quote(one) + " --corps 1 --job 0").status, 64);
    // --printer prints one document on a queue that exists, in place of a file.
    for (const std::string flags : {" --corps 1 --job 0", " --document monthly --pdf x.pdf --corps 1 --job 0",
                                    " --document monthly --csv -"})
        EXPECT_EQ(Calc("--printer q" + flags, rows).status, 64) << flags;
    // A queue that does not exist fails with status 1, and the message names the queue.
    r = Calc("--printer tolvo-no-such-queue --document monthly --corps 1 --job 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no printer queue 'tolvo-no-such-queue'"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
