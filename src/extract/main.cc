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
