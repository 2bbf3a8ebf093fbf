// The register's rows as SQL columns, shared by the files of the register.
#pragma once

#include <string_view>

#include "register.h"
#include "sqlite_db.h"

namespace tolvo::office {

// The servant's columns, in the order BindServant and ReadServant take them.
extern const char* const kServantColumns;
constexpr int kServantColumnCount = 16;
void BindServant(Statement& st, int first, const Servant& s);
void ReadServant(const Statement& st, int first, Servant& s);

// A figures row of the calculator (without its line end) read back into a pay
// state; false when it does not have the figures' shape.
bool StateFromFigures(std::string_view row, TPayState& st);

// A CSV field, quoted when it holds a separator, a quote or a line break.
void AppendCsvField(std::string& out, std::string_view text);

}  // namespace tolvo::office
