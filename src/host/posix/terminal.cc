#include "host/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The asynchronous signals, held off while the terminal changes hands, so
// that a handler never sees it half taken or half put back. A fault's own
// signal is let through: held, the system would end the process at once
// without its handler, which puts the terminal back.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigfillset(&held);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
      sigdelset(&held, fault);
    }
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

// Writes all of `bytes`, going on after a short write; false when the
// terminal refuses the rest.
bool WriteWhole(Terminal::WriteCall write, int fd, const char* bytes,
                std::size_t count) {
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// A handler must end even when the terminal takes no more output (nobody
// reads it): the undo waits this long at most for room.
constexpr int HandlerPatienceMs = 1000;

// Writes what the terminal takes within `patienceMs`, without blocking;
// async-signal-safe. The descriptor's flags are left as they were.
void SendWithin(Terminal::WriteCall write, int fd, const char* bytes,
                std::size_t count, int patienceMs) {
  if (count == 0) return;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  constexpr int Step = 50;
  for (int waited = 0; count > 0;) {
    ssize_t n = write(fd, bytes, count);
    if (n > 0) {
      bytes += n;
      count -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    if (waited >= patienceMs) break;
    pollfd room{fd, POLLOUT, 0};
    poll(&room, 1, Step);
    waited += Step;
  }
  fcntl(fd, F_SETFL, flags);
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

void Terminal::Restore() {
  if (fd_ < 0) return;
  SignalsHeld held;
  if (undoLength_ > 0) {
    WriteWhole(write_, fd_, undo_, static_cast<std::size_t>(undoLength_));
    for (std::size_t& length : changeUndoLength_) length = 0;
    undoLength_ = 0;
  }
  if (!Taken()) return;
  taken_ = 0;
  // Keys typed during the run and not read are dropped, not handed to
  // whatever reads the terminal next.
  SetAttributes(fd_, TCSAFLUSH, saved_);
}

void Terminal::PutBackInHandler() const {
  if (fd_ < 0) return;
  // The settings first: they matter most, and they cannot block.
  if (Taken()) tcsetattr(fd_, TCSANOW, &saved_);
  SendWithin(write_, fd_, undo_, static_cast<std::size_t>(undoLength_),
             HandlerPatienceMs);
}

void Terminal::TakeAgainInHandler() const {
  if (fd_ < 0 || !Taken()) return;
  tcsetattr(fd_, TCSANOW, &raw_);
}
