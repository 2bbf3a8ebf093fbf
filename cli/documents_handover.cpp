// The lean calculator draws no documents itself: a --pdf run is handed whole
// (same arguments, same standard streams) to tolvo-calc-pdf, so that the CSV,
// single and --values modes never load the window toolkit.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "documents.h"

namespace tolvo::calc {

namespace {

constexpr const char* kRenderer = "tolvo-calc-pdf";

// Next to this executable (the build tree), then the libexec folder relative to
// it (a moved installation), then the libexec folder it was installed for.
std::vector<std::string> RendererCandidates()
{
    std::vector<std::string> dirs;
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        std::string dir(self, static_cast<std::size_t>(n));
        dir.erase(dir.rfind('/') + 1);
        dirs.push_back(dir);
        dirs.push_back(dir + TOLVO_CALC_LIBEXEC_RELATIVE "/");
    }
    dirs.push_back(TOLVO_CALC_LIBEXEC "/");
    for (std::string& d : dirs) d += kRenderer;
    return dirs;
}

[[noreturn]] void HandOver(const DocumentOptions& doc)
{
    std::vector<std::string> tried = RendererCandidates();
    for (const std::string& path : tried) {
        if (::access(path.c_str(), X_OK) != 0) continue;
        std::fflush(stdout);
        doc.commandLine[0] = const_cast<char*>(path.c_str());
        ::execv(path.c_str(), doc.commandLine);
        std::fprintf(stderr, "tolvo-calc: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(1);
    }
    std::string where;
    for (const std::string& path : tried) where += (where.empty() ? "" : ", ") + path;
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

}  // namespace tolvo::calc
