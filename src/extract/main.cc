// The program: the host of the system it is built for, handed to the
// end-of-process handler with the command line; the handler runs the
// extraction and every way out of it. The host puts the terminal or the
// console back as it goes out of scope.
#include "extract/command_line.h"
#include "extract/extraction_driver.h"
#include "extract/process_end.h"
#ifdef _WIN32
#include "host/windows/command_arguments.h"
#include "host/windows/windows_host.h"
using SystemHost = WindowsHost;
#else
#include "host/posix/command_arguments.h"
#include "host/posix/posix_host.h"
using SystemHost = PosixHost;
#endif

#ifdef _WIN32
// The command line as Windows keeps it, in UTF-16.
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  SystemHost systemHost;
  Host host = systemHost.host();
  return RunProcess(
      host, [&] { return ParseCommandLine(CommandArguments(argc, argv)); },
      RunExtraction);
}
