#include "host/posix/process_signals.h"

#include <signal.h>

#include <cerrno>
#include <initializer_list>

#include "host/posix/terminal_events.h"

namespace {

// Read by the handlers; set once before any of them is installed.
const Terminal* guarded = nullptr;

// The stack the crash handlers run on.
alignas(16) char crashStack[64 * 1024];

// Lets `signal` take its default effect now: unblocked, raised again.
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
  if (guarded) guarded->PutBackInHandler();
  RaiseWithDefaultAction(signal);
}

bool Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, nullptr) == 0;
}

// The process stops with the terminal as it was found; OnContinue takes it
// again when the process goes on, before this handler's raise returns. In
// a process group that no shell looks after (an orphaned one) the system
// drops the stop, and the run simply goes on: the terminal is taken again
// here for that case.
void OnStop(int signal) {
  int saved = errno;
  if (guarded) guarded->PutBackInHandler();
  RaiseWithDefaultAction(signal);
  Install(signal, OnStop, SA_RESTART);
  if (guarded) guarded->TakeAgainInHandler();
  NoteResumed();
  errno = saved;
}

void OnContinue(int) {
  int saved = errno;
  if (guarded) guarded->TakeAgainInHandler();
  NoteResumed();
  errno = saved;
}

void OnResize(int) {
  int saved = errno;
  NoteResumed();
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
  guarded = &terminal;
  bool done = true;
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
