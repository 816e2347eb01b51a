// The host of the program built for a web page: the one header that names
// it, on the program's include path only in a build for this host.
#pragma once

#include <vector>

#include "host/command_argument.h"
#include "host/common/utf8_arguments.h"
#include "host/web/web_host.h"

using SystemHost = WebHost;

// The program's arguments, as the page gave them to main.
inline std::vector<CommandArgument> SystemCommandArguments(int argc,
                                                           char** argv) {
  return Utf8CommandArguments(argc, argv);
}
