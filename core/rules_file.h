// Reading a rules file from disk, bounded: the calculator and the window both
// read theirs through here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "rules.h"

namespace tolvo {

// The largest rules file read; the built-in one is about 20 KB.
inline constexpr std::size_t kRulesFileLimit = 4u << 20;

// Reads and loads the rules file at `path` (`shown` names it in messages):
// only a regular file of at most kRulesFileLimit bytes. On failure returns false,
// `book` untouched, with `error` naming the file and the cause (the system's for
// a failed open or read, the place and value for a refused text).
bool ReadRulesFile(const std::filesystem::path& path, std::string_view shown, RuleBook& book,
                   std::string& error);

}  // namespace tolvo
