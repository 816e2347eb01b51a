// The host of the program built for Windows: the one header that names it,
// on the program's include path only in a build for this host.
#pragma once

#include <vector>

#include "host/command_argument.h"
#include "host/windows/command_arguments.h"
#include "host/windows/windows_host.h"

using SystemHost = WindowsHost;

// The program's arguments, read from the process's own UTF-16 command line:
// main's are in the ANSI code page, which may not hold them.
inline std::vector<CommandArgument> SystemCommandArguments(int, char**) {
  return ProcessCommandArguments();
}
