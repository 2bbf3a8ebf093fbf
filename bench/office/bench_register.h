// A register of generated servants in a scratch file, for the benchmarks of the
// register and of its window.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "month.h"
#include "register.h"
#include "staff_csv.h"

namespace tolvo::office::bench {

namespace fs = std::filesystem;

inline fs::path Scratch(const char* name)
{
    return fs::temp_directory_path() /
           (std::string("tolvo bench ") + std::to_string(::getpid()) + " " + name + ".tolvo");
}

inline void Remove(const fs::path& p)
{
    for (const char* tail : {"", "-wal", "-shm"}) fs::remove(p.string() + tail);
}

inline std::string StaffCsv(int count)
{
    std::string csv = "name,employer,corps,job,echelon,status,children,older,public_years,mark\n";
    for (int k = 0; k < count; ++k) {
        const int corps = 1 + k % 12;
        csv += "servant " + std::to_string(k) + ",centre," + std::to_string(corps) + ",0," +
               std::to_string(k % 13) + (k % 3 ? ",married," : ",single,") + std::to_string(k % 5) +
               ",0," + std::to_string(k % 30) + (k % 2 ? ",35\n" : ",\n");
    }
    return csv;
}

inline std::unique_ptr<Register> Filled(const fs::path& path, int count)
{
    Remove(path);
    std::string e;
    auto reg = Register::Open(path.string(), e);
    std::string csv = StaffCsv(count);
    std::FILE* in = fmemopen(csv.data(), csv.size(), "r");
    std::vector<RefusedLine> refused;
    if (!reg || !office::ImportStaffCsv(*reg, in, refused, e)) std::abort();
    std::fclose(in);
    return reg;
}

// A register of `count` servants kept in the temporary folder between runs, filled
// by a child process so that the filling counts in no benchmark's memory.
inline fs::path Cached(int count)
{
    const fs::path path =
        fs::temp_directory_path() / ("tolvo bench " + std::to_string(count) + ".tolvo");
    if (fs::exists(path)) return path;
    const fs::path part = path.string() + ".part";
    const pid_t child = ::fork();
    if (child == 0) {
        Filled(part, count).reset();
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) std::abort();
    fs::rename(part, path);
    return path;
}

// The same register with `month` closed (its payments stored), kept apart.
inline fs::path CachedClosed(int count, YearMonth month)
{
    const fs::path path = fs::temp_directory_path() / ("tolvo bench " + std::to_string(count) +
                                                       " closed " + month.text() + ".tolvo");
    if (fs::exists(path)) return path;
    const fs::path part = path.string() + ".part";
    fs::copy_file(Cached(count), part, fs::copy_options::overwrite_existing);
    const pid_t child = ::fork();
    if (child == 0) {
        std::string e;
        auto reg = Register::Open(part.string(), e);
        ::_exit(reg && office::CloseMonth(*reg, month, e) ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) std::abort();
    fs::rename(part, path);
    return path;
}

// The same register with the first `months` months of `year` closed, kept apart.
inline fs::path CachedClosedYear(int count, int year, int months)
{
    const fs::path path = fs::temp_directory_path() /
                          ("tolvo bench " + std::to_string(count) + " year " +
                           std::to_string(year) + " " + std::to_string(months) + ".tolvo");
    if (fs::exists(path)) return path;
    const fs::path part = path.string() + ".part";
    fs::copy_file(Cached(count), part, fs::copy_options::overwrite_existing);
    const pid_t child = ::fork();
    if (child == 0) {
        std::string e;
        auto reg = Register::Open(part.string(), e);
        for (int m = 1; reg && m <= months; ++m)
            if (!CloseMonth(*reg, {year, m}, e)) ::_exit(1);
        ::_exit(reg ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) std::abort();
    fs::rename(part, path);
    return path;
}

// The process's peak resident memory so far, in MB.
inline double PeakMegabytes()
{
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return double(use.ru_maxrss) / 1024.0;
}

}  // namespace tolvo::office::bench
