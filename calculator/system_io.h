// What the calculator asks of the system where Linux and Windows differ:
// arguments and file names in UTF-8, standard streams as plain bytes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "safe_file.h"

namespace tolvo::calc {

// The command line in UTF-8: on Windows main() gets it in the ANSI code page,
// which cannot spell Arabic names.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// No CR added before LF, none taken out: the output is the same bytes on
// every system.
void UseBinaryStandardStreams();

using files::PathOf;

std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

bool IsTerminal(std::FILE* stream);

}  // namespace tolvo::calc
