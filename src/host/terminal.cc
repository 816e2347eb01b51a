#include "host/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What the run may have changed on the terminal, set back in one write:
// the scrolling region reset (with the cursor saved and restored around it,
// since resetting the region homes the cursor), the cursor shown, and its
// shape set to the terminal's default. The Linux console knows no DECSCUSR
// and takes its own sequence for the default shape.
constexpr char ResetSequence[] = "\x1b" "7\x1b[r\x1b" "8\x1b[?25h\x1b[0 q";
constexpr char LinuxConsoleResetSequence[] = "\x1b" "7\x1b[r\x1b" "8\x1b[?25h\x1b[?0c";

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

}  // namespace

Terminal::Terminal() : Terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}

Terminal::Terminal(int fd) : fd_(fd) { ChooseResetSequence(); }

Terminal::~Terminal() {
  Restore();
  if (fd_ >= 0) ::close(fd_);
}

void Terminal::ChooseResetSequence() {
  const char* term = std::getenv("TERM");
  const char* chosen = term && std::strcmp(term, "linux") == 0
                           ? LinuxConsoleResetSequence
                           : ResetSequence;
  reset_ = chosen;
  resetLength_ = std::strlen(chosen);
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
  if (SetAttributes(fd_, TCSAFLUSH, raw) != 0) {
    SetAttributes(fd_, TCSANOW, found);  // a partial change is undone
    return false;
  }
  saved_ = found;
  raw_ = raw;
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
  ssize_t written = ::write(fd_, reset_, resetLength_);
  (void)written;  // nothing more can be done about a refused write here
  tcsetattr(fd_, TCSANOW, &saved_);
}

void Terminal::TakeAgainInHandler() const {
  if (fd_ < 0 || !Taken()) return;
  tcsetattr(fd_, TCSANOW, &raw_);
}
