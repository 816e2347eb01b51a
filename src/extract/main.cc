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
  // What the command line is read from, as one reference for the lambda:
  // a std::function holds that much without memory of its own, and none
  // may be taken before RunProcess can report its lack.
  struct {
    int argc;
    char** argv;
    std::string_view separators;
  } const given{argc, argv, host.process.PathSeparators()};
  return RunProcess(
      host,
      [&given] {
        return ParseCommandLine(SystemCommandArguments(given.argc, given.argv),
                                given.separators);
      },
      RunExtraction, AsksForCommandMode(argc, argv));
}
