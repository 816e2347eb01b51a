// The console's control events (Ctrl-C, Ctrl-Break, close, logoff,
// shutdown), taken by one handler for the whole run. The system runs the
// handler on a thread of its own; what it notes is process-wide.
#pragma once

#include <functional>

// Installs the handler. A Ctrl-C or Ctrl-Break event is noted as an
// interrupt (InterruptEvent is signalled); a close, logoff or shutdown calls
// `closeFiles` before the handler returns, after which the system ends the
// process.
bool InstallConsoleControl(std::function<void()> closeFiles);
void RemoveConsoleControl();

// Auto-reset event signalled by each interrupt; a wait for a key waits on it.
void* InterruptEvent();  // a HANDLE
// Drops an interrupt noted before.
void DropInterrupt();
