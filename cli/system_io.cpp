/*
 * Gives the calculator one UTF-8 view of the system, with each helper built in a Windows version
 * and a POSIX version. On Windows the wide command line is converted to UTF-8, and paths and modes
 * are turned into wide strings. Elsewhere the UTF-8 bytes pass straight through. WriteWholeFile
 * builds on the per-platform process id, sync and replace helpers: it writes to a temporary file,
 * syncs it, and only then swaps it in.
 */
#include "system_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tolvo::calc {

namespace fs = std::filesystem;

// The bytes are copied as char8_t so that fs::path reads them as UTF-8 rather than in the narrow
// native encoding.
fs::path PathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32
std::vector<std::string> Utf8Arguments(int, char**)
{
    int argc = 0;
    // argc and argv are ignored here. If CommandLineToArgvW fails, `wide` is null and the result
    // is an empty vector.
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; wide && i < argc; ++i) {
        const std::u8string s = fs::path(wide[i]).u8string();
        args.emplace_back(s.begin(), s.end());
    }
    ::LocalFree(wide);
    return args;
}

void UseBinaryStandardStreams()
{
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

std::FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
    // The mode is widened through fs::path, so "rb" becomes L"rb".
    const std::wstring wmode = fs::path(mode).native();
    return ::_wfopen(PathOf(utf8Path).c_str(), wmode.c_str());
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

namespace {
int ProcessId() { return int(::GetCurrentProcessId()); }
bool Synced(std::FILE* f) { return ::_commit(::_fileno(f)) == 0; }
// Over an existing file too, and only once the data is on the disk.
bool Replace(const fs::path& from, const fs::path& to, std::string& error)
{
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = std::system_category().message(int(::GetLastError()));
    return false;
}
}  // namespace
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() {}

std::FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
    return std::fopen(utf8Path.c_str(), mode);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

namespace {
int ProcessId() { return int(::getpid()); }
bool Synced(std::FILE* f) { return ::fsync(::fileno(f)) == 0; }
bool Replace(const fs::path& from, const fs::path& to, std::string& error)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}
}  // namespace
#endif

bool WriteWholeFile(const std::string& utf8Path, std::string_view bytes, std::string& error)
{
    // The temporary name sits beside the target and carries the process id. For example, "out.csv"
    // written by process 4321 goes first to "out.csv.tmp4321".
    const std::string temp = utf8Path + ".tmp" + std::to_string(ProcessId());
    std::FILE* f = OpenFile(temp, "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                         std::fflush(f) == 0 && Synced(f);
    // errno is saved before fclose can overwrite it. When the write succeeded but the close
    // failed, the close's errno is reported instead.
    const int writeErrno = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        error = std::strerror(written ? errno : writeErrno);
    } else if (Replace(PathOf(temp), PathOf(utf8Path), error)) {
        return true;
    }
    // Every failure path ends here. The removal's own error is ignored, so `error` keeps the first
    // cause.
    std::error_code ignored;
    fs::remove(PathOf(temp), ignored);
    return false;
}

}  // namespace tolvo::calc
