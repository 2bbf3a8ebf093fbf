// tolvo-calc --register: the office's register from the command line.
#pragma once

#include "options.h"

namespace tolvo::calc {

// Runs the register action of `cl` (rules already resolved); the exit status.
int RunRegister(CommandLine& cl);

}  // namespace tolvo::calc
