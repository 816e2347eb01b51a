// This process on Linux.
#pragma once

#include "host/posix/terminal.h"
#include "host/posix/terminal_screen_view.h"
#include "host/process_host.h"

class LinuxProcessHost : public ProcessHost {
 public:
  LinuxProcessHost(Terminal& terminal, const TerminalScreenView& screen)
      : terminal_(terminal), screen_(screen) {}
  // The program holds itself to the version it was written for.
  SystemVersion Version() override { return SystemVersion{5, 0}; }
  // The screen's memory had, the signal handling, then the terminal in raw
  // mode.
  bool SetUp() override;
  std::uint16_t LoadSegment() override;
  SystemHelp Help() override { return {"\n", "The manual: man wadextract."}; }

 private:
  Terminal& terminal_;
  const TerminalScreenView& screen_;
};
