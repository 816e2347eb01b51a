/*
 * Takes keys from the terminal one byte at a time. KeyWaiting polls with a zero timeout, ReadKey
 * blocks, and a missing terminal or ended input comes back from ReadKey as Break.
 */
#include "host/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

bool TerminalKeyboard::KeyWaiting() {
  if (!terminal_.Present()) return false;
  pollfd p{terminal_.Fd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

Key TerminalKeyboard::ReadKey() {
  unsigned char byte = 0;
  for (;;) {
    if (!terminal_.Present()) return Key::Special(SpecialKey::Break);
    ssize_t n = read(terminal_.Fd(), &byte, 1);
    if (n == 1) return Key::Char(byte);
    // A signal that interrupts the read is no end of input, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    return Key::Special(SpecialKey::Break);
  }
}

void TerminalKeyboard::EmptyTypeAhead() {
  if (terminal_.Present()) tcflush(terminal_.Fd(), TCIFLUSH);
}
