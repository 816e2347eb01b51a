// This process on a POSIX system.
#pragma once

#include "host/common/process_constants.h"
#include "host/posix/manual_location.h"
#include "host/posix/terminal.h"
#include "host/posix/terminal_screen_view.h"
#include "host/process_host.h"
#include "host/standard_streams.h"

class PosixProcessHost : public ProcessHost {
 public:
  PosixProcessHost(Terminal& terminal, TerminalScreenView& screen,
                   StandardStreams& streams)
      : terminal_(terminal), screen_(screen), streams_(streams) {}
  SystemVersion Version() override { return WrittenForVersion; }
  // The screen's memory had, the signal handling, then the terminal in raw
  // mode once the process is in its foreground, when a standard stream is
  // the console. With both redirected the terminal is left alone: nothing
  // is drawn, and only the keyboard device takes it, if it is opened.
  bool SetUp() override;
  bool SetUpWithoutTerminal() override;
  std::uint16_t LoadSegment() override { return CodeLoadSegment(); }
  SystemHelp Help() override { return {"\n", ThisProgramsManualLine()}; }

 private:
  Terminal& terminal_;
  TerminalScreenView& screen_;
  StandardStreams& streams_;
};
