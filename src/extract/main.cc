// The program: the host of the system it is built for, handed to the
// end-of-process handler, which runs the extraction and every way out of
// it. The host puts the terminal or console back as it goes out of scope.
#include "extract/extraction_driver.h"
#include "extract/process_end.h"
#ifdef _WIN32
#include "host/windows/windows_host.h"
using SystemHost = WindowsHost;
#else
#include "host/posix/linux_host.h"
using SystemHost = LinuxHost;
#endif

int main() {
  SystemHost systemHost;
  Host host = systemHost.host();
  return RunProcess(host, RunExtraction);
}
