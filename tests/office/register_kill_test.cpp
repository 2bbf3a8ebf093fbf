// kill -9 in the middle of writes: the register afterwards is whole
// (integrity_check) and holds exactly the changes made before or after the
// one interrupted, never part of one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "month.h"
#include "register.h"
#include "staff_csv.h"

using namespace tolvo;
using namespace tolvo::office;

namespace {

constexpr int kBatch = 25;  // servants one change adds

// Adds batches of servants named "<batch>/<k>" for ever, each batch one
// import (one transaction of many rows), and tells `done` of each batch stored.
[[noreturn]] void Writer(const std::string& path, int firstBatch, int done)
{
    std::string e;
    auto reg = Register::Open(path, e);
    if (!reg) _exit(3);
    for (int batch = firstBatch;; ++batch) {
        std::string csv = "name,corps,job,echelon\n";
        for (int k = 0; k < kBatch; ++k)
            csv += std::to_string(batch) + "/" + std::to_string(k) + ",1,0," +
                   std::to_string(batch % 12) + "\n";
        std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
        std::vector<RefusedLine> refused;
        if (!office::ImportStaffCsv(*reg, in, refused, e)) _exit(4);
        std::fclose(in);
        if (::write(done, "x", 1) != 1) _exit(5);
    }
}

// Runs `writer(done)` in a child that writes a byte to `done` after each
// change, and kills it at a random moment after its first change, however slow
// the machine: the kill lands inside a later change or between two.
template <class Writer>
::testing::AssertionResult KillAfterAChange(const Writer& writer, std::mt19937& random)
{
    int done[2];
    if (::pipe(done) != 0) return ::testing::AssertionFailure() << "no pipe";
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no fork";
    if (child == 0) {
        ::close(done[0]);
        writer(done[1]);
    }
    ::close(done[1]);
    char stored = 0;
    const bool changed = ::read(done[0], &stored, 1) == 1;
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 100)(random)));
    ::kill(child, SIGKILL);
    ::close(done[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!changed) return ::testing::AssertionFailure() << "the writer stored nothing: " << status;
    if (!WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "the writer stopped by itself: " << status;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(RegisterKill, AKilledWriterLeavesAWholeChange)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tolvo kill " + std::to_string(::getpid()) + ".tolvo"))
                                 .string();
    std::mt19937 random(20);
    int batches = 0;
    for (int round = 0; round < 12; ++round) {
        ASSERT_TRUE(KillAfterAChange([&](int done) { Writer(path, batches, done); }, random));

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
        sqlite3_finalize(st);
        sqlite3_close(db);

        std::string e;
        auto reg = Register::Open(path, e);
        ASSERT_TRUE(reg) << e;
        std::vector<Servant> staff;
        ASSERT_TRUE(reg->servants(staff, e)) << e;
        // Whole batches only, in order, each servant with its batch's echelon.
        ASSERT_EQ(staff.size() % kBatch, 0u) << "round " << round;
        ASSERT_GE(int(staff.size()) / kBatch, batches);
        batches = int(staff.size()) / kBatch;
        for (std::size_t i = 0; i < staff.size(); ++i) {
            const int batch = int(i) / kBatch;
            ASSERT_EQ(staff[i].name, std::to_string(batch) + "/" + std::to_string(i % kBatch));
            ASSERT_EQ(staff[i].in.echelon, batch % 12);
        }
    }
    EXPECT_GT(batches, 12) << "the writer made too few changes for the kills to land within them";
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

namespace {

constexpr int kAbsentStaff = 300;

// Stores the month's days of every servant from a CSV, again and again, each
// time all servants with the same number of days (1, 2, ... 90, 1, ...), and
// tells `done` of each file stored.
[[noreturn]] void AbsenceWriter(const std::string& path, int firstRound, int done)
{
    std::string e;
    auto reg = Register::Open(path, e, Register::IfMissing::Refuse);
    if (!reg) _exit(3);
    for (int round = firstRound;; ++round) {
        std::string csv = "name;days\n";
        for (int k = 0; k < kAbsentStaff; ++k)
            csv += "s" + std::to_string(k) + ";" + std::to_string(1 + round % 90) + "\n";
        std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
        std::vector<RefusedLine> refused;
        if (!office::ImportAbsences(*reg, {2026, 3}, in, refused, e)) _exit(4);
        std::fclose(in);
        if (::write(done, "x", 1) != 1) _exit(5);
    }
}

}  // namespace

// The month's absences from a CSV are one change: a writer killed in it leaves
// every servant's days of one file, never some of one and some of the next.
TEST(RegisterKill, AbsencesFromAFileAreStoredWholeOrNotAtAll)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tolvo kill absences " + std::to_string(::getpid()) + ".tolvo"))
                                 .string();
    {
        std::string csv = "name,corps,job\n";
        for (int k = 0; k < kAbsentStaff; ++k) csv += "s" + std::to_string(k) + ",1,0\n";
        std::string e;
        auto reg = Register::Open(path, e);
        ASSERT_TRUE(reg) << e;
        std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
        std::vector<RefusedLine> refused;
        ASSERT_TRUE(office::ImportStaffCsv(*reg, in, refused, e)) << e;
        std::fclose(in);
    }
    std::mt19937 random(26);
    int rounds = 0, changes = 0, last = 0;
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(KillAfterAChange([&](int done) { AbsenceWriter(path, rounds, done); }, random));

        std::string e;
        auto reg = Register::Open(path, e, Register::IfMissing::Refuse);
        ASSERT_TRUE(reg) << e;
        MonthRun run;
        ASSERT_TRUE(office::RunMonth(*reg, {2026, 3}, run, e)) << e;
        ASSERT_EQ(run.lines.size(), std::size_t(kAbsentStaff));
        const int days = run.lines[0].row.in.absence;
        for (const RunLine& l : run.lines) ASSERT_EQ(l.row.in.absence, days) << l.name;
        if (days != last) ++changes;
        last = days;
        ++rounds;
    }
    EXPECT_GT(changes, 3) << "the writer made too few changes for the kills to land within them";
    for (const char* tail : {"", "-wal", "-shm"}) std::filesystem::remove(path + tail);
}
