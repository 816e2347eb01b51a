// The arguments of a process whose system gives them in UTF-8 (POSIX, the
// page), in the PC character set, each with its bytes as given.
#pragma once

#include <vector>

#include "host/command_argument.h"

// argv[1] .. argv[argc - 1].
std::vector<CommandArgument> Utf8CommandArguments(int argc, char** argv);
