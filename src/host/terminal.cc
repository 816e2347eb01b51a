#include "host/terminal.h"

#include <fcntl.h>
#include <unistd.h>

Terminal::Terminal() { fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

Terminal::~Terminal() {
  Restore();
  if (fd_ >= 0) ::close(fd_);
}

bool Terminal::EnterRawMode() {
  if (fd_ < 0) return true;
  if (tcgetattr(fd_, &saved_) != 0) return false;
  termios raw = saved_;
  raw.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSAFLUSH, &raw) != 0) return false;
  raw_ = true;
  return true;
}

void Terminal::Restore() {
  if (fd_ < 0 || !raw_) return;
  tcsetattr(fd_, TCSAFLUSH, &saved_);
  raw_ = false;
}
