#include "host/posix/terminal_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// Set by handlers, taken by the program. A take is one exchange, so a
// signal that lands while a flag is being taken is kept for the next take.
// Lock free, and so async-signal-safe.
std::atomic<bool> interrupted{false};
std::atomic<bool> redraw{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Both ends non-blocking: a handler never waits on a full pipe (one byte
// in it is as good as many), and emptying it stops when it is empty.
int pipeRead = -1;
int pipeWrite = -1;

void WakeWaits() {
  if (pipeWrite < 0) return;
  const int saved = errno;
  const char byte = 0;
  // A full pipe already wakes the wait: the byte is not needed then.
  [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
  errno = saved;
}

bool MakeNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
         ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

void NoteInterrupt() {
  interrupted.store(true);
  WakeWaits();
}

bool TakeInterrupt() { return interrupted.exchange(false); }

void NoteRedraw() {
  redraw.store(true);
  WakeWaits();
}

bool TakeRedraw() { return redraw.exchange(false); }

bool RedrawPending() { return redraw.load(); }

bool OpenEventPipe() {
  if (pipeRead >= 0) return true;
  int ends[2];
  if (::pipe(ends) != 0) return false;
  if (!MakeNonBlocking(ends[0]) || !MakeNonBlocking(ends[1])) {
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  // The writing end first: a handler that sees it may write at once, and
  // nobody reads before the reading end is published.
  pipeWrite = ends[1];
  pipeRead = ends[0];
  return true;
}

int EventPipe() { return pipeRead; }

void EmptyEventPipe() {
  if (pipeRead < 0) return;
  char bytes[64];
  while (::read(pipeRead, bytes, sizeof bytes) > 0) {
  }
}
