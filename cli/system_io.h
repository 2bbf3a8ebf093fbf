// What the calculator asks of the system where Linux and Windows differ:
// arguments and file names in UTF-8, standard streams as plain bytes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvo::calc {

// The command line in UTF-8: on Windows main() gets it in the ANSI code page,
// which cannot spell Arabic names.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// No CR added before LF, none taken out: the output is the same bytes on
// every system.
void UseBinaryStandardStreams();

// A path from its UTF-8 spelling.
std::filesystem::path PathOf(const std::string& utf8);

std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

bool IsTerminal(std::FILE* stream);

// Writes `bytes` to the file at `utf8Path` whole or not at all: a temporary
// file beside it, flushed to the disk, then put in its place. False with the
// cause in `error`; the temporary file is gone either way.
bool WriteWholeFile(const std::string& utf8Path, std::string_view bytes, std::string& error);

}  // namespace tolvo::calc
