/*
 * Two flags carry events from signal handlers to the code that later takes them.
 */
#include "host/posix/terminal_events.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t interrupted = 0;
volatile std::sig_atomic_t resumed = 0;

}  // namespace

void NoteInterrupt() { interrupted = 1; }

// Three interrupts noted before a take give one true, then false.
bool TakeInterrupt() {
  bool was = interrupted != 0;
  interrupted = 0;
  return was;
}

void NoteResumed() { resumed = 1; }

bool TakeResumed() {
  bool was = resumed != 0;
  resumed = 0;
  return was;
}

bool ResumedPending() { return resumed != 0; }
