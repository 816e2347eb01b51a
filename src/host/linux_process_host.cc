#include "host/linux_process_host.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

std::uint16_t LinuxProcessHost::LoadSegment() {
  // Where the code was loaded, in 16-byte paragraphs: varies with address
  // space layout randomisation, as a load segment varies between runs.
  static const int anchor = 0;
  auto address = reinterpret_cast<std::uintptr_t>(&anchor);
  return static_cast<std::uint16_t>(address >> 12);
}

void LinuxProcessHost::Exit(int code) {
  terminal_.Restore();
  std::_Exit(code);
}
