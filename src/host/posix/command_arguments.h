// The arguments of this process (UTF-8 on this host) in the PC character
// set, each with its bytes as given.
#pragma once

#include <vector>

#include "host/command_argument.h"

// argv[1] .. argv[argc - 1].
std::vector<CommandArgument> CommandArguments(int argc, char** argv);
