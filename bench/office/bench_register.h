// A register of generated servants in a scratch file, for the benchmarks of the
// register and of its window.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "register.h"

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
    if (!reg || !reg->importCsv(in, refused, e)) std::abort();
    std::fclose(in);
    return reg;
}

}  // namespace tolvo::office::bench
