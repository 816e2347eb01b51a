// The controlling terminal (/dev/tty), owned by one object: opened at start,
// put into raw mode, and put back as it was found on every way out.
#pragma once

#include <termios.h>

class Terminal {
 public:
  // Opens /dev/tty; without one, every operation does nothing.
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Present() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // No echo, no signals, no CR/NL translation, one byte at a time. Returns
  // false when the terminal refuses.
  bool EnterRawMode();
  // Puts the settings found at start back.
  void Restore();

 private:
  int fd_ = -1;
  bool raw_ = false;
  termios saved_{};
};
