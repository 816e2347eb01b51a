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
// length. ppoll (Linux) and pselect (POSIX) set the mask and put it back in
// the same call as the wait.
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
  // A select set cannot hold a number this high, and plain poll cannot set
  // the mask itself. A signal that lands between the mask's change and the
  // poll has already been handled when poll starts, so poll would not see
  // it: the event pipe, which every handler writes into, ends the wait
  // instead, as EINTR would.
  sigset_t previous;
  sigprocmask(SIG_SETMASK, &during, &previous);
  pollfd p[2] = {{fd, POLLIN, 0}, {EventPipe(), POLLIN, 0}};
  const int ms =
      limit == nullptr
          ? NoLimit
          : static_cast<int>(limit->tv_sec * 1000 + limit->tv_nsec / 1000000);
  int n = poll(p, p[1].fd >= 0 ? 2 : 1, ms);
  if (n > 0 && p[0].revents == 0) {
    n = -1;  // only the pipe: a signal came
    errno = EINTR;
  }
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
  EmptyEventPipe();  // what is in it was noted before the flags are read
  if (TakeInterrupt()) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return Ready::Interrupted;
  }
  if (RedrawPending()) {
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
