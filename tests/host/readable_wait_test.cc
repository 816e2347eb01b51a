// The wait for the terminal ends for a signal that was handled just before
// it began, as well as for one that comes during it. The signal is left
// pending while the wait holds it, so that its handler runs at the very
// moment the wait lets it in: where that is not inside the system's wait
// call, only the event pipe can end the wait.
#include "host/posix/readable_wait.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "host/posix/terminal_events.h"

// How a failed expectation shows an outcome.
void PrintTo(Ready ready, std::ostream* out) {
  static constexpr const char* Names[] = {"Readable", "TimedOut",
                                          "Interrupted", "OtherSignal"};
  *out << Names[static_cast<int>(ready)];
}

namespace {

// Installs a handler that notes `signal` as the process's handlers do.
class Noting {
 public:
  explicit Noting(int signal) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = signal == SIGINT ? [](int) { NoteInterrupt(); }
                                         : [](int) { NoteRedraw(); };
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previous_);
  }
  ~Noting() {
    sigaction(signal_, &previous_, nullptr);
    TakeInterrupt();
    TakeRedraw();
  }

 private:
  int signal_;
  struct sigaction previous_ {};
};

// A descriptor that never becomes readable, numbered `number` (-1: any).
int NeverReadable(int number, int& writeEnd) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  writeEnd = ends[1];
  if (number < 0) return ends[0];
  const int moved = dup2(ends[0], number);
  close(ends[0]);
  return moved;
}

TEST(ReadableWait, ASignalHandledJustBeforeTheWaitEndsIt) {
  ASSERT_TRUE(OpenEventPipe());
  constexpr int High = FD_SETSIZE + 8;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  const bool highPossible =
      limit.rlim_max == RLIM_INFINITY || limit.rlim_max > High;
  rlimit raised = limit;
  if (highPossible) raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, High + 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);

  struct Case {
    int signal;
    Ready ready;
  };
  for (const Case c : {Case{SIGINT, Ready::Interrupted},
                       Case{SIGWINCH, Ready::OtherSignal}}) {
    for (int number : {-1, High}) {
      if (number == High && !highPossible) continue;
      SCOPED_TRACE(std::to_string(c.signal) + " on descriptor " +
                   std::to_string(number));
      Noting noting(c.signal);
      int writeEnd = -1;
      const int fd = NeverReadable(number, writeEnd);
      ASSERT_GE(fd, 0);
      sigset_t held, previous;
      sigemptyset(&held);
      sigaddset(&held, c.signal);
      sigprocmask(SIG_BLOCK, &held, &previous);
      raise(c.signal);  // pending: handled once the wait lets it in
      EXPECT_EQ(WaitReadable(fd, 3000), c.ready);
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      close(fd);
      close(writeEnd);
    }
  }
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
