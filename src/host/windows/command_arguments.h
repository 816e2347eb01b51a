// The arguments of this process (UTF-16 on this host, as wmain receives
// them) in the PC character set, each with its UTF-8 as given.
#pragma once

#include <vector>

#include "host/command_argument.h"

// argv[1] .. argv[argc - 1].
std::vector<CommandArgument> CommandArguments(int argc, wchar_t** argv);
