// The program: the Linux host handed to the end-of-process handler, which
// runs the extraction and every way out of it.
#include "extract/extraction_driver.h"
#include "files/process_end.h"
#include "host/linux_host.h"

int main() {
  static LinuxHost linuxHost;
  Host host = linuxHost.host();
  RunProcess(host, RunExtraction);
}
