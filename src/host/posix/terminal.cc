#include "host/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "host/posix/terminal_screen_view.h"

namespace {

// Every signal this process handles, held off while the terminal changes
// hands, so that a handler never sees it half taken or half put back.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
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

// A handler must end even when the terminal takes no more output (nobody
// reads it): the reset sequence waits this long at most for room.
constexpr int HandlerPatienceMs = 1000;

// Writes what the terminal takes within `patienceMs`, without blocking;
// async-signal-safe. The descriptor's flags are left as they were.
void SendWithin(int fd, const char* bytes, std::size_t count, int patienceMs) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  constexpr int Step = 50;
  for (int waited = 0; count > 0;) {
    ssize_t n = ::write(fd, bytes, count);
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

Terminal::Terminal() : Terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Terminal::Terminal(int fd) : fd_(fd) {}

Terminal::~Terminal() {
  Restore();
  if (fd_ >= 0) ::close(fd_);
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
  // What puts back whatever the screen view changes, fixed for the run so
  // that a signal handler can send it.
  std::string_view reset = TerminalResetSequence();
  reset_ = reset.data();
  resetLength_ = reset.size();
  taken_ = 1;
  return true;
}

void Terminal::Restore() {
  if (fd_ < 0 || !Taken()) return;
  SignalsHeld held;
  taken_ = 0;
  for (;;) {
    ssize_t n = ::write(fd_, reset_, resetLength_);
    if (n >= 0 || errno != EINTR) break;
  }
  // Keys typed during the run and not read are dropped, not handed to
  // whatever reads the terminal next.
  SetAttributes(fd_, TCSAFLUSH, saved_);
}

void Terminal::PutBackInHandler() const {
  if (fd_ < 0 || !Taken()) return;
  // The settings first: they matter most, and they cannot block.
  tcsetattr(fd_, TCSANOW, &saved_);
  SendWithin(fd_, reset_, resetLength_, HandlerPatienceMs);
}

void Terminal::TakeAgainInHandler() const {
  if (fd_ < 0 || !Taken()) return;
  tcsetattr(fd_, TCSANOW, &raw_);
}
