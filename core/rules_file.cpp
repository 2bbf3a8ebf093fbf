#include "rules_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace tolvo {

namespace {

std::string Cause(int err) { return std::generic_category().message(err); }

std::FILE* OpenForReading(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

bool ReadRulesFile(const std::filesystem::path& path, std::string_view shown, RuleBook& book,
                   std::string& error)
{
    const std::string file(shown);
    const std::string limit = std::to_string(kRulesFileLimit >> 20) + " MB";
    // Looked at before opening: opening a pipe would wait for a writer.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec) {
        error = "cannot open " + file + ": " + Cause(ec.value());
        return false;
    }
    if (std::filesystem::is_directory(st)) {
        error = file + ": is a folder, not a rules file";
        return false;
    }
    if (!std::filesystem::is_regular_file(st)) {
        error = file + ": not a regular file (a device, a pipe or a socket), not a rules file";
        return false;
    }
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenForReading(path), &std::fclose);
    if (!in) {
        error = "cannot open " + file + ": " + Cause(errno ? errno : EIO);
        return false;
    }
    // The size is not trusted (files under /proc say 0): at most one byte past
    // the limit is read, whatever the file turns out to be.
    std::string text;
    char chunk[65536];
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, in.get());
        text.append(chunk, n);
        if (text.size() > kRulesFileLimit) {
            error = file + ": larger than " + limit + ", not a rules file";
            return false;
        }
        if (n < sizeof chunk) break;
    }
    if (std::ferror(in.get())) {
        error = "cannot read " + file + ": " + Cause(errno ? errno : EIO);
        return false;
    }
    return LoadRules(text, file, book, error);
}

}  // namespace tolvo
