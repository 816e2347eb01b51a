// The process's signals for the whole run. Handlers only note events (see
// terminal_events.h) or do the one async-signal-safe putting back of the
// terminal before a signal takes its usual effect:
//
//   SIGINT                       noted: the Ctrl-Break key while a prompt
//                                waits, of no effect at any other time
//   SIGTERM SIGHUP SIGQUIT       terminal put back, then the signal's own
//   SIGUSR1 SIGUSR2 SIGALRM      end (raised again with its default action):
//   SIGVTALRM SIGPROF SIGXCPU    every signal whose default action ends the
//   SIGSYS SIGTRAP SIGPOLL       process, as far as the system defines it
//   SIGPWR SIGSTKFLT SIGEMT
//   SIGLOST, SIGRTMIN..SIGRTMAX
//   SIGSEGV SIGBUS SIGFPE SIGILL the same, on a stack of their own so that
//   SIGABRT                      an exhausted stack still puts it back
//   SIGTSTP                      terminal put back, the process stops; once
//                                continued it takes the terminal again
//   SIGCONT                      terminal taken again, the screen noted to
//                                be drawn anew
//   SIGWINCH                     the screen noted to be drawn anew, for the
//                                window's new size
//   SIGPIPE                      ignored: a write to a closed pipe is
//                                refused and the output goes on
//   SIGXFSZ                      ignored: a write past the file-size limit
//                                ends short, as on a full disk
//
// A signal that the process was started with ignored (SIGHUP under nohup,
// say) stays ignored. Handlers that return restart the interrupted call;
// waits that must see an interrupt use WaitReadable (readable_wait.h),
// which is never restarted.
#pragma once

#include "host/posix/terminal.h"

// Installs the handlers for `terminal`, which must outlive the process's
// run. False when the system refuses one.
bool InstallProcessSignals(Terminal& terminal);

// SIGPIPE and SIGXFSZ ignored, as above, and nothing else: for a run that
// leaves the terminal alone. False when the system refuses.
bool IgnoreWriteSignals();
