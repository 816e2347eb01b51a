#include "host/posix/posix_process_host.h"

#include "host/posix/process_signals.h"

bool PosixProcessHost::SetUp() {
  // Handlers first: from the moment the terminal is raw, an end by signal
  // puts it back.
  if (!screen_.Ready() || !InstallProcessSignals(terminal_)) return false;
  if (!streams_.InputIsConsole() && !streams_.OutputIsConsole()) {
    screen_.LeaveTerminalAlone();
    return true;
  }
  return terminal_.Take();
}

bool PosixProcessHost::SetUpWithoutTerminal() { return IgnoreWriteSignals(); }
