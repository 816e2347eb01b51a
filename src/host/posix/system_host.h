// The host of the program built for a POSIX system: the one header that
// names it, on the program's include path only in a build for this host.
#pragma once

#include <vector>

#include "host/command_argument.h"
#include "host/common/utf8_arguments.h"
#include "host/posix/posix_host.h"

using SystemHost = PosixHost;

// The program's arguments, as main is given them.
inline std::vector<CommandArgument> SystemCommandArguments(int argc,
                                                           char** argv) {
  return Utf8CommandArguments(argc, argv);
}
