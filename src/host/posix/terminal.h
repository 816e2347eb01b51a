// The controlling terminal (/dev/tty), owned by one object: opened at start,
// taken into raw mode for the run, and put back as it was found on every
// way out, including the ends by signal (see process_signals.h).
#pragma once

#include <csignal>
#include <cstddef>
#include <termios.h>

class Terminal {
 public:
  // Opens /dev/tty; without one, every operation does nothing.
  Terminal();
  // Uses `fd` (taken over, closed at the end) as the terminal; for tests.
  explicit Terminal(int fd);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Present() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  // No echo, no signals from keys (Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes),
  // no flow control, no CR/NL translation, one byte at a time. Returns false
  // when the terminal refuses; it is then left as it was. True without a
  // terminal.
  bool EnterRawMode();
  // Whether the terminal is in raw mode for the run.
  bool Taken() const { return taken_ != 0; }
  // The settings found when raw mode was entered (the erase character, for
  // one); as zeroes before that.
  const termios& Saved() const { return saved_; }

  // Puts the terminal back: the screen view's reset sequence (whole-screen
  // scrolling, the cursor shown in its default shape and left where it
  // stands), then the settings found at start; input not read yet is
  // dropped. Does nothing unless the terminal was taken.
  void Restore();

  // For signal handlers: only async-signal-safe calls, nothing allocated.
  // PutBackInHandler is Restore's tcsetattr and its write of the reset
  // sequence (given up after a second when the terminal takes no output, so
  // that the end a signal asks for comes), leaving the terminal marked as
  // taken so that TakeAgainInHandler can take it again after a stop.
  void PutBackInHandler() const;
  void TakeAgainInHandler() const;

 private:
  int fd_ = -1;
  volatile std::sig_atomic_t taken_ = 0;
  termios saved_{};
  termios raw_{};
  const char* reset_ = "";
  std::size_t resetLength_ = 0;
};
