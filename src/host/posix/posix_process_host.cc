#include "host/posix/posix_process_host.h"

#include "host/posix/process_signals.h"

bool PosixProcessHost::SetUp() {
  // Handlers first: from the moment the terminal is raw, an end by signal
  // puts it back.
  if (!InstallProcessSignals(terminal_)) return false;
  // A job in the background whose streams are both redirected needs nothing
  // of the terminal, and must not stop to wait for it (`wadextract <answers
  // >log &`). In the foreground the clear and the key label line still act
  // on the screen, as they do whenever standard output is redirected.
  const bool bothRedirected =
      !streams_.InputIsConsole() && !streams_.OutputIsConsole();
  if (!terminal_.Present() || (bothRedirected && !terminal_.InForeground())) {
    screen_.LeaveTerminalAlone();
    return true;
  }
  return screen_.MakeScreenMemory() && terminal_.Take();
}

bool PosixProcessHost::SetUpWithoutTerminal() { return IgnoreWriteSignals(); }
