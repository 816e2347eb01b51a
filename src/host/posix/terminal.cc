#include "host/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/posix/asynchronous_signals.h"

namespace {

// Held while the terminal changes hands, so that a handler never finds it
// half taken or half put back.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t held = AsynchronousSignals();
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

int SetAttributes(int fd, int when, const termios& settings) {
  for (;;) {
    if (tcsetattr(fd, when, &settings) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

// Every end must come even when nobody reads the terminal any more (a
// frozen window, a dead connection): the end's output and the settings
// after it wait this long at most for the terminal to take anything more.
// A slow terminal that keeps taking output is waited for.
constexpr int PatienceMs = 1000;
constexpr int PatienceStepMs = 50;

// Writes what the terminal takes, without blocking, until it has taken
// nothing for `patienceMs`. True when all of it went. Async-signal-safe; the
// descriptor's flags are left as they were.
bool SendWithin(Terminal::WriteCall write, int fd, const char* bytes,
                std::size_t count, int patienceMs) {
  if (count == 0) return true;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  for (int waited = 0; count > 0;) {
    ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      waited = 0;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    if (waited >= patienceMs) break;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, PatienceStepMs);
    waited += PatienceStepMs;
  }
  fcntl(fd, F_SETFL, flags);
  return count == 0;
}

// Waits for the output written so far to leave the terminal, as TCSAFLUSH
// would, but only while it keeps leaving: false once nothing has gone for
// `patienceMs`. True where the system cannot tell how much is left.
bool DrainedWithin(int fd, int patienceMs) {
#ifdef TIOCOUTQ
  int before = -1;
  for (int waited = 0;; waited += PatienceStepMs) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued == 0) return true;
    if (before >= 0 && queued < before) waited = 0;
    before = queued;
    if (waited >= patienceMs) return false;
    poll(nullptr, 0, PatienceStepMs);
  }
#else
  (void)fd;
  (void)patienceMs;
  return true;
#endif
}

}  // namespace

Terminal::Terminal()
    : Terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Terminal::Terminal(int fd, WriteCall write)
    : fd_(fd), write_(write ? write : ::write) {}

Terminal::~Terminal() {
  Restore();
  if (fd_ >= 0) ::close(fd_);
}

bool Terminal::WindowSize(int& columns, int& rows) const {
  winsize ws{};
  if (fd_ < 0 || ioctl(fd_, TIOCGWINSZ, &ws) != 0) return false;
  if (ws.ws_col == 0 || ws.ws_row == 0) return false;  // not set: unknown
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool Terminal::InForeground() const {
  if (fd_ < 0) return true;
  const pid_t foreground = tcgetpgrp(fd_);
  // -1: not this process's controlling terminal, so no job control on it.
  return foreground < 0 || foreground == getpgrp();
}

void Terminal::WaitForForeground() const {
  while (!InForeground()) {
    // The continue is held, so that its coming tells a stop that happened
    // from one the system dropped.
    sigset_t cont, previous, pending;
    sigemptyset(&cont);
    sigaddset(&cont, SIGCONT);
    sigprocmask(SIG_BLOCK, &cont, &previous);
    kill(0, SIGTTOU);  // the whole job stops, as the system would stop it
    sigpending(&pending);
    const bool continued = sigismember(&pending, SIGCONT) == 1;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!continued) return;
  }
}

bool Terminal::Take() {
  WaitForForeground();
  return EnterRawMode();
}

bool Terminal::EnterRawMode() {
  if (fd_ < 0) return true;
  if (Taken()) return true;
  SignalsHeld held;
  termios found{};
  if (tcgetattr(fd_, &found) != 0) return false;
  termios raw = found;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW: keys typed before the start are type-ahead and stay queued.
  if (SetAttributes(fd_, TCSANOW, raw) != 0) {
    SetAttributes(fd_, TCSANOW, found);  // a partial change is undone
    return false;
  }
  saved_ = found;
  raw_ = raw;
  // What was typed ahead went through the settings found: with ICRNL alone
  // an Enter typed then waits as a line feed.
  int waiting = 0;
  if (ioctl(fd_, FIONREAD, &waiting) == 0 && waiting > 0) {
    typedAhead_ = static_cast<std::size_t>(waiting);
  }
  const bool enterWasLineFeed =
      (found.c_iflag & ICRNL) != 0 && (found.c_iflag & (INLCR | IGNCR)) == 0;
  if (enterWasLineFeed) enterAsLineFeed_ = typedAhead_;
  taken_ = 1;
  return true;
}

bool Terminal::NoteChange(TerminalChange change, std::string_view undo) {
  const auto slot = static_cast<std::size_t>(change);
  if (undo.size() > MaxUndoBytes) return false;
  if (changeUndoLength_[slot] == undo.size() &&
      std::memcmp(changeUndo_[slot], undo.data(), undo.size()) == 0) {
    return true;  // already in force: the handlers' buffer stays as it is
  }
  SignalsHeld held;
  std::memcpy(changeUndo_[slot], undo.data(), undo.size());
  changeUndoLength_[slot] = undo.size();
  RebuildUndo();
  return true;
}

void Terminal::DropChange(TerminalChange change) {
  const auto slot = static_cast<std::size_t>(change);
  if (changeUndoLength_[slot] == 0) return;
  SignalsHeld held;
  changeUndoLength_[slot] = 0;
  RebuildUndo();
}

void Terminal::RebuildUndo() {
  std::size_t length = 0;
  for (int slot = 0; slot < Changes; ++slot) {
    std::memcpy(undo_ + length, changeUndo_[slot], changeUndoLength_[slot]);
    length += changeUndoLength_[slot];
  }
  undoLength_ = static_cast<std::sig_atomic_t>(length);
}

bool Terminal::SendAtTheEnd(std::string_view bytes) {
  if (fd_ < 0) return true;
  if (stalled_) return bytes.empty();
  if (SendWithin(write_, fd_, bytes.data(), bytes.size(), PatienceMs)) {
    return true;
  }
  stalled_ = true;
  return false;
}

void Terminal::Restore() {
  if (fd_ < 0) return;
  SignalsHeld held;
  if (undoLength_ > 0) {
    SendAtTheEnd(std::string_view(undo_, static_cast<std::size_t>(undoLength_)));
    for (std::size_t& length : changeUndoLength_) length = 0;
    undoLength_ = 0;
  }
  if (!Taken()) return;
  taken_ = 0;
  // Keys typed during the run and not read are dropped, not handed to
  // whatever reads the terminal next. So is output that the terminal has
  // not taken in time: the settings must not wait for it, or a terminal
  // that reads nothing would keep the process forever.
  const bool drained = !stalled_ && DrainedWithin(fd_, PatienceMs);
  tcflush(fd_, drained ? TCIFLUSH : TCIOFLUSH);
  SetAttributes(fd_, TCSANOW, saved_);
}

void Terminal::PutBackInHandler() const {
  if (fd_ < 0) return;
  // The settings first: they matter most, and they cannot block.
  if (Taken()) tcsetattr(fd_, TCSANOW, &saved_);
  SendWithin(write_, fd_, undo_, static_cast<std::size_t>(undoLength_),
             PatienceMs);
}

void Terminal::TakeAgainInHandler() const {
  if (fd_ < 0 || !Taken()) return;
  tcsetattr(fd_, TCSANOW, &raw_);
}
