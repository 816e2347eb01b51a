#include "extract/extraction_driver.h"
#include "files/process_end.h"
#include "host/linux_host.h"

int main() {
  static LinuxHost linuxHost;
  linuxHost.terminal().EnterRawMode();
  Host host = linuxHost.host();
  RunProcess(host, RunExtraction);
}
