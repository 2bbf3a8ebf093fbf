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
#include <vector>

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

// `path`, made once and kept in the temporary folder between runs: `fill`
// writes it as a ".part" in a child process, so that the making counts in no
// benchmark's memory, and it is renamed into place once whole. What a stopped
// run left of a ".part" (its journal too) is removed first: a stale journal
// beside a fresh copy would be played into it.
template <class Fill>
fs::path MadeOnce(const fs::path& path, Fill fill)
{
    if (fs::exists(path)) return path;
    const fs::path part = path.string() + ".part";
    for (const char* end : {"", "-wal", "-shm", "-journal"}) fs::remove(part.string() + end);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(fill(part) ? 0 : 1);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || status != 0) std::abort();
    fs::rename(part, path);
    return path;
}

// A register of `count` servants.
inline fs::path Cached(int count)
{
    return MadeOnce(fs::temp_directory_path() / ("tolvo bench " + std::to_string(count) + ".tolvo"),
                    [count](const fs::path& part) {
                        Filled(part, count).reset();
                        return true;
                    });
}

// That register with `months` closed (their payments stored), kept as `name`.
inline fs::path CachedClosing(int count, const std::string& name,
                              const std::vector<YearMonth>& months)
{
    const fs::path base = Cached(count);
    return MadeOnce(fs::temp_directory_path() /
                        ("tolvo bench " + std::to_string(count) + " " + name + ".tolvo"),
                    [&](const fs::path& part) {
                        fs::copy_file(base, part, fs::copy_options::overwrite_existing);
                        std::string e;
                        auto reg = Register::Open(part.string(), e);
                        for (YearMonth m : months)
                            if (!reg || !CloseMonth(*reg, m, e)) return false;
                        return reg != nullptr;
                    });
}

// The register with `month` closed.
inline fs::path CachedClosed(int count, YearMonth month)
{
    return CachedClosing(count, "closed " + month.text(), {month});
}

// The register with the first `months` months of `year` closed.
inline fs::path CachedClosedYear(int count, int year, int months)
{
    std::vector<YearMonth> closed;
    for (int m = 1; m <= months; ++m) closed.push_back({year, m});
    return CachedClosing(count, "year " + std::to_string(year) + " " + std::to_string(months),
                         closed);
}

// The process's peak resident memory so far, in MB.
inline double PeakMegabytes()
{
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return double(use.ru_maxrss) / 1024.0;
}

}  // namespace tolvo::office::bench
