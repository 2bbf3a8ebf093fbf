// The lean calculator draws no documents itself: a --pdf run is handed whole
// (same arguments, same standard streams) to tolvo-calc-pdf, so that the CSV,
// single and --values modes never load the window toolkit.
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "documents.h"

namespace tolvo::calc {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr const char* kRenderer = "tolvo-calc-pdf.exe";

fs::path Self()
{
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), DWORD(self.size())));
    return self;
}

// Windows has no exec: the renderer runs as a child on the same console and
// streams, with this command line past the program's own name, and its exit
// status becomes ours. Ctrl+C reaches it directly; we wait for it to clean up.
[[noreturn]] void Run(const fs::path& path, const DocumentOptions&)
{
    const wchar_t* rest = ::GetCommandLineW();
    // The program's name ends at the closing quote, or the first blank.
    if (*rest == L'"') {
        for (++rest; *rest && *rest != L'"'; ++rest) {}
        if (*rest) ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
    }
    std::wstring line = L"\"" + path.native() + L"\"" + rest;
    std::fflush(stdout);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                          &si, &pi)) {
        std::fprintf(stderr, "tolvo-calc: cannot run %s: %s\n", path.string().c_str(),
                     std::system_category().message(int(::GetLastError())).c_str());
        std::exit(1);
    }
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(pi.hProcess, &status);
    std::exit(int(status));
}
#else
constexpr const char* kRenderer = "tolvo-calc-pdf";

fs::path Self()
{
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

[[noreturn]] void Run(const fs::path& path, const DocumentOptions& doc)
{
    std::fflush(stdout);
    doc.commandLine[0] = const_cast<char*>(path.c_str());
    ::execv(path.c_str(), doc.commandLine);
    std::fprintf(stderr, "tolvo-calc: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
}
#endif

// Next to this executable (the build tree, or the Windows folder), then the
// libexec folder relative to it (a moved installation), then the libexec
// folder it was installed for.
std::vector<fs::path> RendererCandidates()
{
    std::vector<fs::path> dirs;
    if (const fs::path self = Self(); !self.empty()) {
        dirs.push_back(self.parent_path());
        dirs.push_back(self.parent_path() / TOLVO_CALC_LIBEXEC_RELATIVE);
    }
    dirs.push_back(TOLVO_CALC_LIBEXEC);
    for (fs::path& d : dirs) d /= kRenderer;
    return dirs;
}

[[noreturn]] void HandOver(const DocumentOptions& doc)
{
    const std::vector<fs::path> tried = RendererCandidates();
    for (const fs::path& path : tried) {
        std::error_code ec;
        if (fs::is_regular_file(path, ec)) Run(path, doc);
    }
    std::string where;
    for (const fs::path& path : tried) where += (where.empty() ? "" : ", ") + path.string();
    std::fprintf(stderr, "tolvo-calc: the PDF renderer %s is not installed (looked for %s)\n",
                 kRenderer, where.c_str());
    std::exit(1);
}

}  // namespace

std::unique_ptr<RowSink> MakeBatchSink(const DocumentOptions& doc, std::string&)
{
    if (!doc.pdfPath.empty()) HandOver(doc);
    return MakeCsvSink();
}

int RunSingleDocument(const DocumentOptions& doc, const CalcRow&) { HandOver(doc); }

int ArrearsPdf(const DocumentOptions& doc, const std::vector<report::ArrearsStatement>&)
{
    HandOver(doc);
}

bool JournalPdf(const DocumentOptions& doc, const report::LedgerHeading&, const report::LedgerFeed&,
                std::string&)
{
    HandOver(doc);
}

bool WithholdingsPdf(const DocumentOptions& doc, const report::Withholdings&, std::string&)
{
    HandOver(doc);
}

bool YearPdf(const DocumentOptions& doc, const report::ClosedMonths&, const report::YearFeed&,
             std::string&)
{
    HandOver(doc);
}

}  // namespace tolvo::calc
