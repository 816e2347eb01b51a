// The controlling terminal (/dev/tty), owned by one object: opened at start,
// taken into raw mode for the run, and put back as it was found on every
// way out, including the ends by signal (see process_signals.h).
//
// Whoever changes the terminal's state beyond its settings (the screen view:
// the scrolling region, the cursor's visibility and shape) registers here
// the bytes that undo each change. The undo of every change in force is kept
// ready in a fixed buffer, rebuilt with signals held, so that a handler can
// send it with one write and allocate nothing.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

// A change to the terminal that has an undo of its own. The undos are sent
// in this order: the region's first, since it keeps the cursor in place
// (ESC 7 / ESC 8) and the others do not move it.
enum class TerminalChange { ScrollingRegion, CursorVisibility, CursorShape };

class Terminal {
 public:
  // The longest undo of one change.
  static constexpr std::size_t MaxUndoBytes = 16;
  // How the undo is written: the system's write(2), or a test's own.
  using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t count);

  // Opens /dev/tty; without one, every operation does nothing.
  Terminal();
  // Uses `fd` (taken over, closed at the end) as the terminal, the undo
  // written through `write`; for tests.
  explicit Terminal(int fd, WriteCall write = nullptr);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool Present() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // The window's size now; false when the terminal cannot tell.
  bool WindowSize(int& columns, int& rows) const;

  // Whether this process may use the terminal now: it is in the terminal's
  // foreground process group (or has no terminal to share).
  bool InForeground() const;
  // Waits, stopped, until this process is in the foreground: a job started
  // in the background (`wadextract &`) touches the terminal only after
  // `fg`. It stops the way a change of the terminal's settings would
  // (SIGTTOU to its process group) and looks again once continued. Returns
  // at once when the system drops the stop (SIGTTOU ignored, a group no
  // shell looks after): the terminal is then used as the system lets it be.
  void WaitForForeground() const;
  // WaitForForeground, then EnterRawMode.
  bool Take();

  // No echo, no signals from keys (Ctrl-C, Ctrl-Z, Ctrl-\ arrive as bytes),
  // no flow control, no CR/NL translation, one byte at a time. Returns false
  // when the terminal refuses; it is then left as it was. True without a
  // terminal.
  bool EnterRawMode();
  // Whether the terminal is in raw mode for the run.
  bool Taken() const { return taken_ != 0; }
  // The settings found when raw mode was entered; as zeroes before that.
  const termios& Saved() const { return saved_; }
  // How many of the bytes already waiting when raw mode was entered went
  // through the previous settings' CR to NL translation (ICRNL on, INLCR
  // and IGNCR off): among them a line feed was typed as Enter. 0 otherwise.
  std::size_t TypedAheadWithEnterAsLineFeed() const { return enterAsLineFeed_; }
  // How many bytes were already waiting when raw mode was entered.
  std::size_t TypedAhead() const { return typedAhead_; }

  // Registers `undo` as what takes `change` back, replacing the one
  // registered before; the change itself may be sent after this returns.
  // False (and nothing registered) when `undo` is longer than MaxUndoBytes.
  bool NoteChange(TerminalChange change, std::string_view undo);
  // The change was taken back by whoever made it: its undo is dropped.
  void DropChange(TerminalChange change);
  // The undos of every change in force, in their order (for tests).
  std::string_view PendingUndo() const {
    return std::string_view(undo_, static_cast<std::size_t>(undoLength_));
  }

  // Puts the terminal back: the undo of every change in force (the cursor
  // left where it stands), then the settings found at start; input not read
  // yet is dropped. Bounded like the handlers' way: once the terminal has
  // taken nothing for a second, what it has not taken is dropped and the
  // settings are set at once.
  // Does nothing a second time.
  void Restore();
  // The end's last drawing, sent within the same bound. Once the terminal
  // has let one such send run out, every later one (and Restore's undo)
  // gives up at once. True when all of `bytes` went.
  bool SendAtTheEnd(std::string_view bytes);

  // For signal handlers: only async-signal-safe calls, nothing allocated.
  // PutBackInHandler sets the settings found at start, then writes the undo
  // without blocking, given up once the terminal has taken nothing for a
  // second (so that the end a signal asks for comes). It leaves the
  // terminal marked as taken, so that TakeAgainInHandler can take it again
  // after a stop.
  void PutBackInHandler() const;
  void TakeAgainInHandler() const;

 private:
  static constexpr int Changes = 3;
  void RebuildUndo();  // with signals held

  int fd_ = -1;
  WriteCall write_;
  volatile std::sig_atomic_t taken_ = 0;
  termios saved_{};
  termios raw_{};
  std::size_t enterAsLineFeed_ = 0;
  std::size_t typedAhead_ = 0;
  bool stalled_ = false;  // an end's send ran out of patience
  // Each change's undo, and all of them together as the handlers send it.
  char changeUndo_[Changes][MaxUndoBytes] = {};
  std::size_t changeUndoLength_[Changes] = {};
  char undo_[Changes * MaxUndoBytes] = {};
  volatile std::sig_atomic_t undoLength_ = 0;
};
