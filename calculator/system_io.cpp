/*
 * Opens files, checks terminals and supplies the command line in a way that differs between
 * Windows and other systems. On Windows, arguments come from the wide command line and are
 * converted to UTF-8, and UTF-8 paths are opened through wide names. Elsewhere the bytes pass
 * through unchanged.
 */
#include "system_io.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tolvo::calc {

namespace fs = std::filesystem;

#ifdef _WIN32
std::vector<std::string> Utf8Arguments(int, char**)
{
    int argc = 0;
    // The argc and argv given to main are ignored here, and the wide command line is split again.
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; wide && i < argc; ++i) {
        // Going through filesystem::path converts the UTF-16 argument to UTF-8 bytes.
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
    // The narrow mode string is widened because _wfopen takes a wide mode.
    const std::wstring wmode = fs::path(mode).native();
    return ::_wfopen(PathOf(utf8Path).c_str(), wmode.c_str());
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }
#else
std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    // Arguments are copied byte for byte, with no conversion.
    return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() {}

std::FILE* OpenFile(const std::string& utf8Path, const char* mode)
{
    return std::fopen(utf8Path.c_str(), mode);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }
#endif

}  // namespace tolvo::calc
