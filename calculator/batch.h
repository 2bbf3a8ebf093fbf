// A batch run: every row of a CSV input through the engine into a sink.
#pragma once

#include <cstdio>
#include <string>

#include "documents.h"

namespace tolvo::calc {

constexpr int kExitFailure = 1;  // a file that cannot be read or written
constexpr int kExitBadInput = 2;  // a bad row or a bad flag value
constexpr int kExitUsage = 64;

// `inputName` names the input in messages; `delimiter` 0 takes it from the header;
// every row is computed with `rules`.
int RunBatch(std::FILE* in, const std::string& inputName, char delimiter, bool documents,
             const RuleSet& rules, const RowSink& sink);

}  // namespace tolvo::calc
