// The process's signal handling for the whole run. A handler either notes
// an event for the program to take later (terminal_events.h), or puts the
// terminal back in one async-signal-safe step before the signal has its
// usual effect:
//
//   SIGINT                       noted: the Ctrl-Break key while a prompt
//                                waits, of no effect at any other time
//   SIGTERM SIGHUP SIGQUIT       terminal put back, then the signal raised
//   SIGUSR1 SIGUSR2 SIGALRM      again with its default action, which ends
//   SIGVTALRM SIGPROF SIGXCPU    the process: every signal that ends a
//   SIGSYS SIGTRAP SIGPOLL       process by default, as far as the system
//   SIGPWR SIGSTKFLT SIGEMT      defines it
//   SIGLOST, SIGRTMIN..SIGRTMAX
//   SIGSEGV SIGBUS SIGFPE SIGILL the same, on a stack of their own so that
//   SIGABRT                      an exhausted stack still puts it back
//   SIGTSTP                      terminal put back, the process stops; once
//                                continued it takes the terminal again
//   SIGCONT                      terminal taken again, a redraw noted
//   SIGWINCH                     a redraw noted, for the window's new size
//   SIGPIPE                      ignored: a write to a closed pipe is
//                                refused and the output goes on
//   SIGXFSZ                      ignored: a write past the file-size limit
//                                ends short, as on a full disk
//
// The C library keeps the two signals below SIGRTMIN (32 and 33 on Linux)
// for itself, so no handler can be set for them: they end the process with
// the terminal as the run left it.
//
// Every handler runs with the asynchronous signals held
// (asynchronous_signals.h), so that no handler starts while another is
// putting the terminal back or taking it again. A signal that the process
// was started with ignored (SIGHUP under nohup, say) stays ignored.
// Handlers that return restart the interrupted call; waits that must see an
// interrupt use WaitReadable (readable_wait.h), which is never restarted.
#pragma once

#include "host/posix/terminal.h"

// Installs the handlers for `terminal`, which must outlive the run, and
// opens the pipe the notes write into. False when the system refuses
// either.
bool InstallProcessSignals(Terminal& terminal);

// Only ignores SIGPIPE and SIGXFSZ, as above: for a run that never uses the
// terminal. False when the system refuses.
bool IgnoreWriteSignals();
