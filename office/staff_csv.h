// The staff to and from CSV: the calculator's situation columns, read by its
// own reader and checks, plus the servant's name, employer and bonus.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "office_csv.h"
#include "register.h"

namespace tolvo::office {

// Imports every row of a CSV (tolvo-calc's columns plus name and employer)
// into `reg`, or nothing: any refused line is listed in `refused` and none is
// stored. False with `error` for a file that cannot be read or stored; a file
// that cannot be read is named `source`.
bool ImportStaffCsv(Register& reg, std::FILE* in, std::vector<RefusedLine>& refused,
                    std::string& error, char delimiter = 0, const std::string& source = "the file");
// The staff as a CSV the import reads back.
bool ExportStaffCsv(const Register& reg, std::string& out, std::string& error);

}  // namespace tolvo::office
