// The arguments of this process (UTF-16 on this host) in the PC character
// set, each with its UTF-8 as given.
#pragma once

#include <vector>

#include "host/command_argument.h"

// Read from the process's command line, split as the C runtime splits it
// for wmain. Throws std::bad_alloc when no memory is left to split it.
std::vector<CommandArgument> ProcessCommandArguments();

// argv[1] .. argv[argc - 1], in the form wmain receives them.
std::vector<CommandArgument> CommandArguments(int argc, wchar_t** argv);
