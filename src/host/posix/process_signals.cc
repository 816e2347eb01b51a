#include "host/posix/process_signals.h"

#include <signal.h>

#include <cerrno>
#include <initializer_list>

#include "host/posix/asynchronous_signals.h"
#include "host/posix/terminal_events.h"

namespace {

// The terminal the handlers put back and take again. Set once, before any
// handler is installed, and only read afterwards.
const Terminal* terminalOfTheRun = nullptr;

// The stack the crash handlers run on, so that a crash from an exhausted
// stack still reaches its handler.
alignas(16) char crashStack[64 * 1024];

// Lets `signal` take its default effect now: its handler removed, the
// signal unblocked and raised again. The other signals stay held.
void RaiseWithDefaultAction(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(signal);
}

void OnInterrupt(int) {
  int saved = errno;
  NoteInterrupt();
  errno = saved;
}

// Ended from outside, or by a crash: the terminal first, then the signal.
void OnEnd(int signal) {
  if (terminalOfTheRun) terminalOfTheRun->PutBackInHandler();
  RaiseWithDefaultAction(signal);
}

// Every handler runs with the asynchronous signals held. Otherwise a stop
// or a continue could come while the ending handler waits for the terminal
// to take its undo, take the terminal again, and leave it raw when the
// process ends.
bool Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  action.sa_mask = AsynchronousSignals();
  return sigaction(signal, &action, nullptr) == 0;
}

// The process stops with the terminal as it was found, and takes it again
// here once continued: the continue itself is held while this handler runs,
// so OnContinue only comes after it. In a process group that no shell looks
// after (an orphaned one) the system drops the stop, the raise returns at
// once and the run simply goes on.
void OnStop(int signal) {
  int saved = errno;
  if (terminalOfTheRun) terminalOfTheRun->PutBackInHandler();
  RaiseWithDefaultAction(signal);
  Install(signal, OnStop, SA_RESTART);
  if (terminalOfTheRun) terminalOfTheRun->TakeAgainInHandler();
  NoteRedraw();
  errno = saved;
}

// Also sent alone (kill -CONT to a running process): then taking the
// terminal again changes nothing.
void OnContinue(int) {
  int saved = errno;
  if (terminalOfTheRun) terminalOfTheRun->TakeAgainInHandler();
  NoteRedraw();
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  NoteRedraw();
  errno = saved;
}

// Every signal from outside whose default action ends the process (with or
// without a core) and that has no other handling here, among those the
// system defines. SIGINT, SIGPIPE and SIGXFSZ are handled otherwise; the
// real-time signals (a range, not constants) are added where installed.
constexpr int EndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

bool IgnoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 &&
         current.sa_handler == SIG_IGN;
}

}  // namespace

bool InstallProcessSignals(Terminal& terminal) {
  terminalOfTheRun = &terminal;
  // Before the handlers that write into it.
  bool done = OpenEventPipe();
  stack_t stack{};
  stack.ss_sp = crashStack;
  stack.ss_size = sizeof crashStack;
  done = sigaltstack(&stack, nullptr) == 0 && done;

  auto installUnlessIgnored = [&done](int signal, void (*handler)(int),
                                      int flags) {
    if (!IgnoredAtStart(signal)) done = Install(signal, handler, flags) && done;
  };
  installUnlessIgnored(SIGINT, OnInterrupt, SA_RESTART);
  installUnlessIgnored(SIGTSTP, OnStop, SA_RESTART);
  // SIGSYS and SIGTRAP may come from the program's own instructions, so
  // these too run on the crash stack.
  for (int signal : EndingSignals) {
    installUnlessIgnored(signal, OnEnd, SA_ONSTACK);
  }
#ifdef SIGRTMIN
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    installUnlessIgnored(signal, OnEnd, SA_ONSTACK);
  }
#endif
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    done = Install(signal, OnEnd, SA_ONSTACK) && done;
  }
  done = Install(SIGCONT, OnContinue, SA_RESTART) && done;
  // A resize loses the scrolling region: the screen is drawn anew.
  done = Install(SIGWINCH, OnResize, SA_RESTART) && done;
  return IgnoreWriteSignals() && done;
}

bool IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  bool done = true;
  for (int signal : {SIGPIPE, SIGXFSZ}) {
    done = sigaction(signal, &ignore, nullptr) == 0 && done;
  }
  return done;
}
