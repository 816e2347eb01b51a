// The program: the host of the system it is built for, handed to the
// end-of-process handler with the command line; the handler runs the
// extraction and every way out of it. The host puts the terminal or the
// console back as it goes out of scope.
#include "extract/command_line.h"
#include "extract/extraction_driver.h"
#include "extract/process_end.h"
// The chosen host's, which names its type and reads the arguments: the
// build puts only that host's copy on the include path.
#include "system_host.h"

int main(int argc, char** argv) {
  SystemHost systemHost;
  Host host = systemHost.host();
  return RunProcess(
      host,
      [&] { return ParseCommandLine(SystemCommandArguments(argc, argv)); },
      RunExtraction, AsksForCommandMode(argc, argv));
}
