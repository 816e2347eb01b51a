// The signals that come from outside the program's own instructions: every
// signal but the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS).
// They are held off wherever the terminal changes hands, in the program and
// in every signal handler, so that no handler ever finds the terminal half
// taken or half put back. A fault is never held: the system would end the
// process at once, without the handler that puts the terminal back.
#pragma once

#include <signal.h>

sigset_t AsynchronousSignals();
