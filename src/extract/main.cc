// The program's entry point: builds the host for this system and hands it,
// with the command line, to RunProcess, which runs the dialogue and handles
// every way it can end. The host restores the terminal or the console when
// it goes out of scope.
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
