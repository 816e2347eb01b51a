// This process on Linux.
#pragma once

#include "host/process_host.h"
#include "host/posix/terminal.h"

class LinuxProcessHost : public ProcessHost {
 public:
  explicit LinuxProcessHost(Terminal& terminal) : terminal_(terminal) {}
  // The program holds itself to the version it was written for.
  SystemVersion Version() override { return SystemVersion{5, 0}; }
  // The signal handling, then the terminal in raw mode.
  bool SetUp() override;
  std::uint16_t LoadSegment() override;

 private:
  Terminal& terminal_;
};
