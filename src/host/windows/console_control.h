// The console's control events (Ctrl-C, Ctrl-Break, close, logoff,
// shutdown), taken by one handler for the whole run. The system runs the
// handler on a thread of its own; what it notes is process-wide.
#pragma once

#include <functional>

// Makes an auto-reset event, unsignalled; nullptr when it cannot.
using EventMaker = void* (*)();
void* MakeAutoResetEvent();

// Makes the events and installs the handler; false, with nothing left
// installed, when either cannot be done. A Ctrl-Break event is the
// Ctrl-Break key typed (BreakEvent is signalled); a Ctrl-C event is an
// interrupt sent from outside, since the console gives the Ctrl-C key as a
// key (InterruptEvent is signalled); a close, logoff or shutdown calls
// `closeFiles` before the handler returns, after which the system ends the
// process.
bool InstallConsoleControl(std::function<void()> closeFiles,
                           EventMaker makeEvent = MakeAutoResetEvent);
void RemoveConsoleControl();

// The auto-reset events a wait for a key waits on (HANDLEs); nullptr while
// no handler is installed.
void* BreakEvent();
void* InterruptEvent();
// Whether the Ctrl-Break key was typed since the last look; takes it.
bool TakeBreak();
// Drops an interrupt noted before.
void DropInterrupt();
