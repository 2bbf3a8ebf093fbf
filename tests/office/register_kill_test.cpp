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

#include "register.h"

using namespace tolvo;
using namespace tolvo::office;

namespace {

constexpr int kBatch = 25;  // servants one change adds

// Adds batches of servants named "<batch>/<k>" for ever, each batch one
// import (one transaction of many rows).
[[noreturn]] void Writer(const std::string& path, int firstBatch)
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
        if (!reg->importCsv(in, refused, e)) _exit(4);
        std::fclose(in);
    }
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
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) Writer(path, batches);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 300)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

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
