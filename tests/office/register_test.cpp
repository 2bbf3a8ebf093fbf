// The register: files it refuses untouched, its schema brought up from every
// earlier version, the staff's checks, the month's run, closing and arrears.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "arrears.h"
#include "month.h"
#include "office_csv.h"
#include "register.h"
#include "staff_csv.h"

using namespace tolvo;
using namespace tolvo::office;
namespace fs = std::filesystem;

namespace {

// Gives each use its own folder under the system's temporary directory, named by the process id
// and a counter that grows with every Scratch made, so two test processes or two Scratch objects
// in one test never share files. The destructor deletes the folder and all it holds, including
// registers still left on disk.
struct Scratch {
    fs::path dir = fs::temp_directory_path() /
                   ("tolvo register " + std::to_string(::getpid()) + "-" + std::to_string(++count));
    Scratch() { fs::create_directories(dir); }
    ~Scratch() { fs::remove_all(dir); }
    // Joins a file name onto the folder and returns it as a plain string, the form Register::Open
    // and the C file calls take.
    std::string operator/(const std::string& name) const { return (dir / name).string(); }
    static inline int count = 0;
};

// Reads the whole file as bytes, in binary mode so nothing is translated; a before/after
// comparison of its result is how the tests show a refused file was not touched.
std::string Slurp(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs SQL straight through SQLite, bypassing Register, to build files of earlier schema versions
// or to alter a register behind its back.
void Raw(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    // Copies SQLite's message before sqlite3_free releases it, so the text can still be shown
    // after the connection is closed.
    const std::string text = msg ? msg : "";
    sqlite3_free(msg);
    sqlite3_close(db);
    // Checks the result only after closing, so the connection is released even when the SQL
    // failed.
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Builds a valid servant: corps 1, job 0, echelon 3, mutual on, married exactly when children is
// non-zero. The arrears test relies on echelon 3 being the situation that was paid.
Servant Teacher(const std::string& name, int children = 0)
{
    Servant s;
    s.name = name;
    s.employer = "مركز التكوين";
    s.in.corps = 1;
    s.in.job = 0;
    s.in.echelon = 3;
    s.in.status = children ? MaritalStatus::Married : MaritalStatus::Single;
    s.in.children = children;
    s.in.mutual = true;
    return s;
}

// Uses EXPECT rather than ASSERT so the helper can still return; callers get null on failure and
// the error text is printed.
std::unique_ptr<Register> OpenOk(const std::string& path)
{
    std::string error;
    auto reg = Register::Open(path, error);
    EXPECT_TRUE(reg) << error;
    return reg;
}

// The built-in rules with a second set from `from` whose point value is `point`.
RuleBook WithPointValue(const char* from, int point)
{
    // Starts from the built-in rule book printed as its file text, so the new set goes through the
    // same parser an office's file would.
    std::string text = PrintRules(BuiltinRuleBook());
    RuleBook raised;
    std::string error;
    // Through the file format, as an office adds a set: copy the last, change it.
    const std::size_t last = text.rfind("\"from\"");
    std::string copy = text.substr(text.rfind('{', last));
    copy = copy.substr(0, copy.rfind(']'));
    copy = copy.substr(0, copy.rfind('}') + 1);
    std::string edited = copy;
    // Replaces 17 characters starting at the key: "from" in quotes is 6, the ': ' separator 2, and
    // a quoted year-month such as "2026-01" 9, so 6 + 2 + 9 = 17 and the old value is overwritten
    // whole.
    edited.replace(edited.find("\"from\""), 17, std::string("\"from\": \"") + from + "\"");
    const std::size_t pv = edited.find("\"point_value\": ");
    // Replaces everything from the point_value key up to the next comma, so the new number fits
    // whatever the old value's width was.
    edited.replace(pv, edited.find(',', pv) - pv, "\"point_value\": " + std::to_string(point));
    // Inserts the edited set before the closing ']' of the sets array, making it the last set, the
    // one in force from the given month.
    text.insert(text.rfind(']'), ",\n" + edited);
    EXPECT_TRUE(LoadRules(text, "rules.json", raised, error)) << error;
    return raised;
}

}  // namespace

// A file the register cannot take is refused with its cause and not a byte of
// it changes.
TEST(RegisterFile, RefusedFilesAreLeftAsTheyWere)
{
    Scratch dir;
    const std::string newer = dir / "newer.tolvo", corrupt = dir / "corrupt.tolvo",
                      foreign = dir / "foreign.db", text = dir / "notes.txt";
    {
        // Makes a real register holding one servant; raising its user_version afterwards leaves a
        // file that is valid in every other way but claims a schema newer than this program's.
        auto reg = OpenOk(newer);
        Servant s = Teacher("a");
        std::string e;
        ASSERT_TRUE(reg->add(s, e)) << e;
    }
    Raw(newer, "PRAGMA user_version = 9");
    {
        auto reg = OpenOk(corrupt);
        std::string e;
        // Three hundred servants make the file grow past three 4096-byte pages, which the size
        // check below requires before damaging anything.
        for (int k = 0; k < 300; ++k) {
            Servant s = Teacher("servant " + std::to_string(k));
            ASSERT_TRUE(reg->add(s, e)) << e;
        }
    }
    {
        // Damage the servants' pages, past the header page.
        std::string bytes = Slurp(corrupt);
        ASSERT_GT(bytes.size(), 3 * 4096u);
        // Writes 0xA5 to every 97th byte from offset 4196 to the end; the first page stays intact,
        // so SQLite still opens the file and the damage shows up only when its pages are read.
        for (std::size_t i = 4096 + 100; i < bytes.size(); i += 97) bytes[i] = char(0xA5);
        std::ofstream(corrupt, std::ios::binary) << bytes;
    }
    // A valid SQLite database with an unrelated table, to show that being SQLite is not enough to
    // be taken as a register.
    Raw(foreign, "CREATE TABLE accounts(id INTEGER PRIMARY KEY, total REAL)");
    std::ofstream(text) << "name,corps\nAli,1\n";

    const struct {
        std::string path;
        std::string cause;
    } cases[] = {
        {newer, "newer version of Tolvo"},
        {corrupt, "damaged"},
        {foreign, "not a Tolvo register"},
        {text, "not a Tolvo register"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Each refusal must begin with the file's path, must contain the expected cause, and must
        // leave the file's bytes equal to what they were before the open.
        const std::string before = Slurp(c.path);
        std::string error;
        EXPECT_FALSE(Register::Open(c.path, error));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        EXPECT_EQ(error.find(c.path), 0u) << error;
        EXPECT_EQ(Slurp(c.path), before);
    }
}

// A file of the first version (the staff only) is brought up to date with its
// servants kept, and can then run and close a month.
TEST(RegisterFile, EveryEarlierVersionIsMigrated)
{
    Scratch dir;
    const std::string v1 = dir / "v1.tolvo", v2 = dir / "v2.tolvo", v0 = dir / "empty.tolvo";
    const std::string staff1 =
        "CREATE TABLE servants(id INTEGER PRIMARY KEY, name TEXT NOT NULL, employer TEXT NOT "
        "NULL, corps INTEGER NOT NULL, job INTEGER NOT NULL, echelon INTEGER NOT NULL, status "
        "INTEGER NOT NULL, spouse INTEGER NOT NULL, children INTEGER NOT NULL, older INTEGER NOT "
        "NULL, public_years INTEGER NOT NULL, other_years INTEGER NOT NULL, mutual INTEGER NOT "
        "NULL, martyr INTEGER NOT NULL, higher_post INTEGER, mark TEXT, bonus INTEGER NOT NULL);"
        "CREATE INDEX servants_by_name ON servants(name);"
        "INSERT INTO servants VALUES(7,'سعاد','مركز',2,1,4,1,1,3,1,2,0,1,0,NULL,'35.5',1);"
        "PRAGMA application_id = 1416588406;";
    Raw(v1, staff1 + "PRAGMA user_version = 1;");
    // Version 2 added the months, here with December closed (and nobody paid in it).
    Raw(v2, staff1 +
                "CREATE TABLE absences(month TEXT NOT NULL, servant INTEGER NOT NULL REFERENCES "
                "servants(id) ON DELETE CASCADE, days INTEGER NOT NULL CHECK(days >= 0), PRIMARY "
                "KEY(month, servant));"
                "CREATE TABLE months(month TEXT PRIMARY KEY, closed_at TEXT NOT NULL);"
                "CREATE TABLE payments(month TEXT NOT NULL REFERENCES months(month) ON DELETE "
                "CASCADE, seq INTEGER NOT NULL, servant INTEGER REFERENCES servants(id) ON DELETE "
                "SET NULL, name TEXT NOT NULL, employer TEXT NOT NULL, corps INTEGER NOT NULL, "
                "job INTEGER NOT NULL, echelon INTEGER NOT NULL, status INTEGER NOT NULL, spouse "
                "INTEGER NOT NULL, children INTEGER NOT NULL, older INTEGER NOT NULL, "
                "public_years INTEGER NOT NULL, other_years INTEGER NOT NULL, mutual INTEGER NOT "
                "NULL, martyr INTEGER NOT NULL, higher_post INTEGER, mark TEXT, bonus INTEGER NOT "
                "NULL, absence INTEGER NOT NULL, figures TEXT NOT NULL, net INTEGER NOT NULL, "
                "PRIMARY KEY(month, seq));"
                "CREATE INDEX payments_by_servant ON payments(servant);"
                "INSERT INTO months VALUES('2025-12', '2026-01-02T08:00:00Z');"
                "PRAGMA user_version = 2;");
    // A zero-byte file is expected to open as a new register at the current version, with no
    // staff.
    std::ofstream(v0).flush();  // an empty file is a new register
    for (const std::string& path : {v1, v2, v0}) {
        SCOPED_TRACE(path);
        auto reg = OpenOk(path);
        ASSERT_TRUE(reg);
        std::vector<Servant> staff;
        std::string e;
        ASSERT_TRUE(reg->servants(staff, e)) << e;
        // Only the version-2 file had December 2025 closed; after migration it must still read as
        // closed, and the others must not.
        EXPECT_EQ(office::IsClosed(*reg, {2025, 12}), path == v2);
        if (path != v0) {
            ASSERT_EQ(staff.size(), 1u);
            EXPECT_EQ(staff[0].name, "سعاد");
            EXPECT_EQ(staff[0].in.children, 3);
            ASSERT_TRUE(staff[0].mark);
            // The mark was stored as text in version 1 and must come back as the decimal 35.5.
            EXPECT_EQ(staff[0].mark->toDouble(), 35.5);
        } else {
            Servant s = Teacher("x");
            ASSERT_TRUE(reg->add(s, e)) << e;
        }
        const YearMonth jan{2026, 1};
        // The second servants call refreshes the list, which matters for the empty file after its
        // servant was added; the id falls back to 0 only if that call fails.
        ASSERT_TRUE(office::SetAbsence(*reg, jan, reg->servants(staff, e) ? staff[0].id : 0, 2, e))
            << e;
        ASSERT_TRUE(office::CloseMonth(*reg, jan, e)) << e;
        // Closes the register before reading user_version on a separate connection, so the value
        // seen is the one the register left on disk.
        reg.reset();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        // After migrating and closing a month, each file of every earlier version must carry the
        // current schema version.
        EXPECT_EQ(sqlite3_column_int(st, 0), Register::kSchemaVersion);
        sqlite3_finalize(st);
        sqlite3_close(db);
        // A month closed before the register kept its rules runs under the book's set.
        Raw(path, "UPDATE months SET rules = NULL");
        reg = OpenOk(path);
        MonthRun paid;
        // January, closed with no stored rules, still runs complete; paidRules stays false and
        // each line uses the set the register's book has in force for January.
        ASSERT_TRUE(office::RunMonth(*reg, jan, paid, e)) << e;
        EXPECT_TRUE(paid.closed && paid.complete());
        EXPECT_FALSE(paid.paidRules);
        EXPECT_EQ(paid.lines[0].row.rules, reg->rules().inForce(jan));
    }
}

// A second program writing the same file: a plain message, and nothing lost.
TEST(RegisterFile, AFileInUseIsReportedNotDamaged)
{
    Scratch dir;
    const std::string path = dir / "staff.tolvo";
    // Keeps the register open across the other connection's transaction, as a program already
    // running would.
    auto reg = OpenOk(path);
    Servant s = Teacher("first");
    std::string e;
    ASSERT_TRUE(reg->add(s, e)) << e;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once and holds it until COMMIT, so any write
    // from the register meets a busy database.
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM absences;", nullptr, nullptr, nullptr),
        SQLITE_OK);
    Servant t = Teacher("second");
    // The add is refused with the plain message while the lock is held.
    EXPECT_FALSE(reg->add(t, e));
    EXPECT_NE(e.find("in use by another program"), std::string::npos) << e;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection commits, the same servant is stored. A count of two shows the
    // first servant kept, the refused add stored nothing, and the retry stored it once.
    ASSERT_TRUE(reg->add(t, e)) << e;
    std::vector<Servant> staff;
    ASSERT_TRUE(reg->servants(staff, e));
    EXPECT_EQ(staff.size(), 2u);
}

// The staff's inputs go through the calculator's and the situation model's
// checks, with their messages; a refused change leaves the register alone.
TEST(RegisterStaff, ChangesAreCheckedAsTheWindowChecksThem)
{
    Scratch dir;
    auto reg = OpenOk(dir / "staff.tolvo");
    // Two children make this servant married; each case below starts from this valid copy and
    // spoils one field.
    Servant good = Teacher("علي", 2);
    std::string e;
    ASSERT_TRUE(reg->add(good, e)) << e;
    // Captureless lambdas convert to the plain function pointer edit, so one table holds each
    // change with the text its refusal must contain.
    const struct {
        void (*edit)(Servant&);
        const char* cause;
    } cases[] = {
        {[](Servant& s) { s.in.job = 40; }, "job"},
        {[](Servant& s) { s.in.older = 3; }, "older"},
        {[](Servant& s) { s.in.echelon = 13; }, "echelon"},
        {[](Servant& s) { s.in.corps = 12, s.higherPost = 10; }, "higher"},
        {[](Servant& s) { s.name.clear(); }, "name"},
        // The staff editor checks names and the bonus as the pay-slip dialog does.
        {[](Servant& s) { s.name = "a\tb"; },
         "name: value 'a\\tb': control or direction character U+0009"},
        {[](Servant& s) { s.name = std::string("a\0b", 3); }, "U+0000"},
        {[](Servant& s) { s.employer = "\u202Eab"; },
         "employer: value '\u202Eab': control or direction character U+202E"},
        {[](Servant& s) { s.bonus = true; },
         "bonus: value 'yes': the performance bonus needs a mark"},
        {[](Servant& s) {
             // The comma operator sets both fields; Decimal{405, 1} is 405 with one decimal place,
             // 40.5, one tenth above the ceiling of 40.
             s.bonus = true, s.mark = Decimal{405, 1};
         },
         "the mark 40.5 is above the performance ceiling of 40"},
    };
    // Each change is tried twice, as an update to the stored servant and, with its id cleared to
    // 0, as a new servant; both must be refused.
    for (const auto& c : cases) {
        Servant bad = good;
        c.edit(bad);
        EXPECT_FALSE(reg->update(bad, e)) << c.cause;
        EXPECT_NE(e.find(c.cause), std::string::npos) << e;
        bad.id = 0;
        EXPECT_FALSE(reg->add(bad, e)) << c.cause;
    }
    // The stored servant still has job 0 and older 0, so no refused update wrote any field.
    std::vector<Servant> staff;
    ASSERT_TRUE(reg->servants(staff, e));
    ASSERT_EQ(staff.size(), 1u);
    EXPECT_EQ(staff[0].in.job, 0);
    EXPECT_EQ(staff[0].in.older, 0);

    // A mark of exactly 40 with the bonus is accepted, since only a mark above the ceiling is
    // refused.
    good.in.echelon = 5;
    good.bonus = true;
    good.mark = Decimal{40, 0};  // at the ceiling: the slip prints it
    ASSERT_TRUE(reg->update(good, e)) << e;
    ASSERT_TRUE(reg->servants(staff, e));
    EXPECT_EQ(staff[0].in.echelon, 5);
    // The first remove deletes the servant; the second finds no servant with that id and fails.
    ASSERT_TRUE(reg->remove(good.id, e)) << e;
    EXPECT_FALSE(reg->remove(good.id, e));
    ASSERT_TRUE(reg->servants(staff, e));
    EXPECT_TRUE(staff.empty());
}

// A spreadsheet's CSV (byte-order mark, ';', decimal comma) comes in whole,
// and goes out as a file that reads back the same; a file with bad lines
// names them all and adds nobody.
TEST(RegisterStaff, ImportIsAllOrNothingAndExportReadsBack)
{
    Scratch dir;
    auto reg = OpenOk(dir / "staff.tolvo");
    const std::string good = dir / "good.csv", bad = dir / "bad.csv";
    // A spreadsheet's export: byte-order mark, ';' between fields, CRLF line ends, a quoted name
    // holding a ';', a decimal comma in 35,5 and an empty mark.
    std::ofstream(good, std::ios::binary)
        << "\xEF\xBB\xBFname;employer;corps;job;echelon;status;children;older;mark;mutual;bonus\r\n"
           "\"بن علي; أحمد\";مركز;1;0;3;married;2;1;35,5;yes;yes\r\n"
           "سامية;مركز;10;0;12;single;0;0;;no;no\r\n";
    std::ofstream(bad, std::ios::binary) << "name,corps,job,children,older\n"
                                            "a,1,0,0,0\n"
                                            "b,13,0,0,0\n"
                                            "c,1,0,1,2\n"
                                            "d,1,0\n";
    std::vector<RefusedLine> refused;
    std::string e;
    std::FILE* in = std::fopen(bad.c_str(), "rb");
    EXPECT_FALSE(office::ImportStaffCsv(*reg, in, refused, e));
    std::fclose(in);
    EXPECT_TRUE(e.empty()) << e;
    ASSERT_EQ(refused.size(), 3u);
    EXPECT_EQ(refused[0].line, 3);
    EXPECT_EQ(refused[0].error.column, "corps");
    EXPECT_EQ(refused[1].line, 4);
    EXPECT_EQ(refused[1].error.column, "older");
    EXPECT_EQ(refused[2].line, 5);
    std::vector<Servant> staff;
    ASSERT_TRUE(reg->servants(staff, e));
    EXPECT_TRUE(staff.empty());

    in = std::fopen(good.c_str(), "rb");
    // The second import adds both servants, the quoted ';' and the decimal comma read back as the
    // name and 35.5.
    ASSERT_TRUE(office::ImportStaffCsv(*reg, in, refused, e))
        << e << (refused.empty() ? "" : refused[0].error.message);
    std::fclose(in);
    ASSERT_TRUE(reg->servants(staff, e));
    ASSERT_EQ(staff.size(), 2u);
    EXPECT_EQ(staff[0].name, "بن علي; أحمد");
    ASSERT_TRUE(staff[0].mark);
    EXPECT_EQ(staff[0].mark->toDouble(), 35.5);
    EXPECT_TRUE(staff[0].bonus);
    EXPECT_EQ(staff[1].in.echelon, 12);

    // Exports, imports the export into a fresh register and exports again; identical bytes show
    // the export keeps every field the import reads.
    std::string exported;
    ASSERT_TRUE(office::ExportStaffCsv(*reg, exported, e));
    const std::string again = dir / "again.csv";
    std::ofstream(again, std::ios::binary) << exported;
    auto copy = OpenOk(dir / "copy.tolvo");
    in = std::fopen(again.c_str(), "rb");
    ASSERT_TRUE(office::ImportStaffCsv(*copy, in, refused, e)) << e;
    std::fclose(in);
    std::string reexported;
    ASSERT_TRUE(office::ExportStaffCsv(*copy, reexported, e));
    EXPECT_EQ(reexported, exported);
}

// The staff's and the month's absences' imports read their CSV alike: the
// same refusals of a file without a header, of a line with too many fields
// and of a text that is not CSV, and a file that cannot be read is the
// source's failure, named. Nothing is stored from any of them.
TEST(RegisterStaff, BothImportsRefuseABadFileAlike)
{
    Scratch dir;
    auto reg = OpenOk(dir / "staff.tolvo");
    Servant a = Teacher("أ");
    std::string e;
    ASSERT_TRUE(reg->add(a, e)) << e;
    const YearMonth jan{2026, 1};
    using Import = std::function<bool(std::FILE*, std::vector<RefusedLine>&, std::string&)>;
    const struct {
        const char* name;
        std::string header;
        Import import;
    } imports[] = {
        {"staff", "name,corps,job\n",
         [&](std::FILE* in, auto& refused, std::string& error) {
             return office::ImportStaffCsv(*reg, in, refused, error);
         }},
        {"absences", "name,days\n",
         [&](std::FILE* in, auto& refused, std::string& error) {
             return office::ImportAbsences(*reg, jan, in, refused, error);
         }},
    };
    const struct {
        std::string body;
        bool header;  // the import's header line before the body
        long line;
        std::string message;  // the refusal's start
    } cases[] = {
        {"", false, 1, "the file is empty (no header line)"},
        {"\n\n", false, 1, "the file is empty (no header line)"},
        {"\nx,1,0,4,5\n", true, 3, "wrong number of fields (5, expected "},
        {"\"x,1\n", true, 2, ""},
    };
    for (const auto& im : imports)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(im.name) + ": " + c.body);
            std::string text = (c.header ? im.header : "") + c.body;
            // fmemopen gives a FILE* over the string in memory, so each case needs no file on
            // disk.
            std::FILE* in = fmemopen(text.data(), text.size(), "r");
            ASSERT_TRUE(in);
            std::vector<RefusedLine> refused;
            e.clear();
            EXPECT_FALSE(im.import(in, refused, e));
            std::fclose(in);
            // A refused file leaves the error string empty and sets failure() to Request, placing
            // the fault in what was sent rather than in reading it.
            EXPECT_TRUE(e.empty()) << e;
            EXPECT_EQ(reg->failure(), Register::Failure::Request);
            ASSERT_EQ(refused.size(), 1u);
            EXPECT_EQ(refused[0].line, c.line);
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the expected text.
            EXPECT_EQ(refused[0].error.message.rfind(c.message, 0), 0u) << refused[0].error.message;
            EXPECT_FALSE(refused[0].error.message.empty());
        }
    for (const auto& im : imports) {
        SCOPED_TRACE(im.name);
        std::FILE* in = std::fopen(dir.dir.c_str(), "rb");  // a folder: opens, does not read
        ASSERT_TRUE(in);
        std::vector<RefusedLine> refused;
        EXPECT_FALSE(im.import(in, refused, e));
        std::fclose(in);
        // A read that fails is reported in the error string with the system's words, as a Source
        // failure, and with no refused lines.
        EXPECT_EQ(e, "cannot read the file: Is a directory");
        EXPECT_EQ(reg->failure(), Register::Failure::Source);
        EXPECT_TRUE(refused.empty());
    }
    // Nothing was stored by any failed import: still one servant, and January's absence is still
    // 0.
    std::vector<Servant> staff;
    ASSERT_TRUE(reg->servants(staff, e)) << e;
    EXPECT_EQ(staff.size(), 1u);
    MonthRun run;
    ASSERT_TRUE(office::RunMonth(*reg, jan, run, e)) << e;
    EXPECT_EQ(run.lines.at(0).row.in.absence, 0);
}

// A closed month keeps what was paid whatever changes after it; the arrears
// are what the rules now in force owe beyond it, and nothing once the month
// is paid again under them.
TEST(RegisterMonth, ClosedMonthsKeepWhatWasPaidAndArrearsFollowNewRules)
{
    Scratch dir;
    auto reg = OpenOk(dir / "staff.tolvo");
    std::string e;
    Servant a = Teacher("a", 3), b = Teacher("b");
    // add fills in each servant's id, which SetAbsence and update use below.
    ASSERT_TRUE(reg->add(a, e) && reg->add(b, e)) << e;
    const YearMonth jan{2026, 1}, feb{2026, 2};
    ASSERT_TRUE(office::SetAbsence(*reg, jan, b.id, 3, e)) << e;
    // 91 days of absence in a month is refused, with "absence" in the message.
    EXPECT_FALSE(office::SetAbsence(*reg, jan, b.id, 91, e));
    EXPECT_NE(e.find("absence"), std::string::npos) << e;

    MonthRun before;
    ASSERT_TRUE(office::RunMonth(*reg, jan, before, e)) << e;
    ASSERT_TRUE(before.complete());
    EXPECT_GT(before.lines[1].amounts.absence.raw(), 0);
    // The lines' amounts add up to the run's totals, and each net is gross minus deductions, plus
    // family allowances, minus absence.
    RunAmounts sum;
    for (const RunLine& l : before.lines) sum += l.amounts;
    EXPECT_EQ(sum.net.raw(), before.totals.net.raw());
    EXPECT_EQ((sum.gross - sum.deductions + sum.family - sum.absence).raw(), sum.net.raw());

    // A closed month cannot be closed again, and its absences can no longer be changed.
    ASSERT_TRUE(office::CloseMonth(*reg, jan, e)) << e;
    EXPECT_FALSE(office::CloseMonth(*reg, jan, e));
    EXPECT_FALSE(office::SetAbsence(*reg, jan, b.id, 0, e));
    // After the close, a's echelon rises to 9 and a rule set paying 50 a point from January is
    // installed.
    a.in.echelon = 9;
    ASSERT_TRUE(reg->update(a, e)) << e;
    const RuleBook raised = WithPointValue("2026-01", 50);
    reg->setRules(raised);

    MonthRun paid;
    // January, now closed, shows the same figures and nets as before the changes, made under the
    // set it was paid with, whose point value is 45.
    ASSERT_TRUE(office::RunMonth(*reg, jan, paid, e)) << e;
    EXPECT_TRUE(paid.closed);
    ASSERT_EQ(paid.lines.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(paid.lines[k].figures, before.lines[k].figures);
        EXPECT_EQ(paid.lines[k].amounts.net.raw(), before.lines[k].amounts.net.raw());
        // Its documents are made under the set it was paid with, not the new one.
        EXPECT_EQ(paid.lines[k].row.rules->pointValue, 45);
    }
    MonthRun open;
    ASSERT_TRUE(office::RunMonth(*reg, feb, open, e)) << e;
    EXPECT_FALSE(open.closed);
    // February is open, so it uses the current echelon of 9 and gives a higher Echelon figure than
    // January's echelon 3.
    EXPECT_GT(open.lines[0].state.Echelon, before.lines[0].state.Echelon);

    std::vector<ArrearsLine> arrears;
    // One arrears line for each of the two servants, both for January, each owed more under the
    // higher point value.
    ASSERT_TRUE(office::Arrears(*reg, arrears, e)) << e;
    ASSERT_EQ(arrears.size(), 2u);
    for (const ArrearsLine& l : arrears) {
        EXPECT_EQ(l.month.text(), "2026-01");
        EXPECT_GT(l.difference().raw(), 0) << l.name;  // a higher point value owes more
    }
    // Owed is what the situation as paid (echelon 3, not 9) gets under the new rules.
    Servant asPaid = Teacher("a", 3);
    // Computes a's January pay independently: the situation as paid, echelon 3 with 3 children,
    // under the new set; owed must equal its NetPay, and paid must equal the net of the closed
    // run.
    calc::CalcRow row = asPaid.row(*raised.inForce(jan));
    calc::RowError re;
    PayRecord st;
    ASSERT_TRUE(row.finish(re) && row.compute(st, re));
    EXPECT_EQ(arrears[0].owed.raw(), st.NetPay.raw());
    EXPECT_EQ(arrears[0].paid.raw(), before.lines[0].amounts.net.raw());

    // A month can be reopened only while closed, so the second reopen fails.
    ASSERT_TRUE(office::ReopenMonth(*reg, jan, e)) << e;
    EXPECT_FALSE(office::ReopenMonth(*reg, jan, e));
    // With a set back to echelon 3, January is closed again under the new rules; what it pays now
    // equals what is owed, so every difference is 0.
    a.in.echelon = 3;
    ASSERT_TRUE(reg->update(a, e)) << e;
    ASSERT_TRUE(office::CloseMonth(*reg, jan, e)) << e;
    ASSERT_TRUE(office::Arrears(*reg, arrears, e)) << e;
    for (const ArrearsLine& l : arrears) EXPECT_EQ(l.difference().raw(), 0) << l.name;
}

// AmountText writes at least two decimals, keeps a sign on small negatives and does not round away
// finer units. For example, cents(123456) gives 1234.56, cents(-5) gives -0.05, and units(100001)
// gives 1.00001, so a unit is a hundred-thousandth.
TEST(RegisterMonth, AmountsAreWrittenToTheCent)
{
    EXPECT_EQ(AmountText(Money::cents(123456)), "1234.56");
    EXPECT_EQ(AmountText(Money::cents(-5)), "-0.05");
    EXPECT_EQ(AmountText(Money::units(0)), "0.00");
    EXPECT_EQ(AmountText(Money::units(100001)), "1.00001");
}
