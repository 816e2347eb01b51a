/*
 * Builds the set by filling it, then taking the faults out.
 */
#include "host/posix/asynchronous_signals.h"

#include <initializer_list>

sigset_t AsynchronousSignals() {
  sigset_t signals;
  sigfillset(&signals);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&signals, fault);
  }
  return signals;
}
