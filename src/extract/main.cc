// The program: the Linux host handed to the end-of-process handler, which
// runs the extraction and every way out of it. The host puts the terminal
// back as it goes out of scope.
#include "extract/extraction_driver.h"
#include "extract/process_end.h"
#include "host/posix/linux_host.h"

int main() {
  LinuxHost linuxHost;
  Host host = linuxHost.host();
  return RunProcess(host, RunExtraction);
}
