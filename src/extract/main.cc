// The program: the Linux host handed to the end-of-process handler, which
// runs the extraction and every way out of it. The host puts the terminal
// back as it goes out of scope.
#include "extract/command_line.h"
#include "extract/extraction_driver.h"
#include "extract/process_end.h"
#include "host/posix/command_arguments.h"
#include "host/posix/linux_host.h"

int main(int argc, char** argv) {
  const CommandLine commandLine =
      ParseCommandLine(CommandArguments(argc, argv));
  LinuxHost linuxHost;
  Host host = linuxHost.host();
  return RunProcess(host, commandLine, RunExtraction);
}
