#include "host/posix/readable_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/select.h>

#include <cerrno>
#include <initializer_list>

#include "host/posix/terminal_events.h"

namespace {

constexpr std::initializer_list<int> WaitEnding = {SIGINT, SIGWINCH, SIGCONT,
                                                   SIGTSTP};

// One wait on `fd` with the signal mask `during` in place for just its
// length, set and put back by the system in the same call. ppoll is
// Linux's; pselect is POSIX's, for every other system.
int WaitWithMask(int fd, const timespec* limit, const sigset_t& during) {
#ifndef WADEXTRACT_PORTABLE
  pollfd p{fd, POLLIN, 0};
  return ppoll(&p, 1, limit, &during);
#else
  if (fd < FD_SETSIZE) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    return pselect(fd + 1, &readable, nullptr, nullptr, limit, &during);
  }
  // A set of select holds no higher number. poll takes any, but the mask
  // is changed around it: a signal in between ends the wait only at the
  // next byte or at its limit.
  sigset_t previous;
  sigprocmask(SIG_SETMASK, &during, &previous);
  pollfd p{fd, POLLIN, 0};
  const int ms =
      limit == nullptr
          ? NoLimit
          : static_cast<int>(limit->tv_sec * 1000 + limit->tv_nsec / 1000000);
  const int n = poll(&p, 1, ms);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return n;
#endif
}

}  // namespace

Ready WaitReadable(int fd, int timeoutMs) {
  sigset_t ending, previous;
  sigemptyset(&ending);
  for (int signal : WaitEnding) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &previous);
  if (TakeInterrupt()) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return Ready::Interrupted;
  }
  if (ResumedPending()) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return Ready::OtherSignal;
  }
  sigset_t during = previous;
  for (int signal : WaitEnding) sigdelset(&during, signal);
  timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int n = WaitWithMask(fd, timeoutMs == NoLimit ? nullptr : &limit, during);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (n > 0) return Ready::Readable;
  if (n < 0 && error == EINTR) {
    return TakeInterrupt() ? Ready::Interrupted : Ready::OtherSignal;
  }
  return Ready::TimedOut;
}
