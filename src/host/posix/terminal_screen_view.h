// Draws the screen on the controlling terminal with ECMA-48 / xterm
// sequences, each byte of a cell as its code page 437 symbol in UTF-8.
//
// Sequences sent:
//   CSI row ; column H   cursor addressing; every drawn run starts with one
//   CSI 1 ; H-1 r        scrolling region = the text view, so row H stays
//                        put; it homes the cursor, so an address follows
//   CSI r                whole-screen scrolling back (at the end)
//   LF on row H-1        scrolls the text view
//   CSI 2 J, CSI 2 K     blank the screen, blank a row
//   CSI 0 m              default colours (attribute 7)
//   CSI ? 25 l / h       hide / show the cursor
//   CSI 4 SP q, CSI 2 SP q, CSI 0 SP q
//                        underline, block, default shape (DECSCUSR)
//   CSI ? 2 c, CSI ? 4 c, CSI ? 0 c
//                        the same on the Linux console (TERM=linux), which
//                        has a true lower-half block
//   ESC 7, ESC 8         keep the cursor across CSI r in the reset string
// No alternate screen: what the program wrote stays after it ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/screen_view.h"
#include "host/posix/terminal.h"

enum class TerminalKind { Xterm, LinuxConsole };

// The kind that TERM names: the Linux console for "linux", else xterm.
TerminalKind TerminalKindOf(const char* term);

class TerminalScreenView : public ScreenView {
 public:
  // The controlling terminal; its size and kind (TERM) taken now.
  explicit TerminalScreenView(Terminal& terminal);
  // A terminal on `fd` (none when fd < 0) of the given size and kind.
  TerminalScreenView(int fd, int width, int height, TerminalKind kind);

  bool HasDisplay() override { return fd_ >= 0; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override;
  void BlankRows(int first, int last) override;
  void ScrollTextView() override;
  void PlaceCursor(int row, int column) override;
  void SetCursorShape(CursorShape shape) override;
  // One write of everything held, with the cursor placed. After the process
  // was continued (TakeResumed) the terminal's state is not trusted: the
  // region is set again and every cell drawn anew from the shadow.
  void Flush() override;
  void Restore() override;

  // Every cell as drawn, row-major (for tests).
  const std::vector<unsigned char>& Shadow() const { return shadow_; }

 private:
  std::string& Out();  // the pending output, the terminal set up first
  void MoveTo(int row, int column);
  void SendShape();
  void RedrawAll();
  void Send();

  int fd_;
  int width_;
  int height_;
  TerminalKind kind_;
  std::vector<unsigned char> shadow_;  // the byte of every cell on the screen
  std::string out_;                    // output held until Flush
  bool setUp_ = false;  // region, wrap and colours sent since start/restore
  CursorShape shape_ = CursorShape::Hidden;
  int cursorRow_ = 1, cursorColumn_ = 1;  // where the cursor is to stand
  int atRow_ = 0, atColumn_ = 0;  // where the terminal's cursor is; 0: unknown
};

// What puts the terminal back from any state this view leaves it in, for
// the exit and crash paths: whole-screen scrolling (the cursor kept where
// it stands), a visible cursor of the default shape. A
// fixed string for the kind of the last view made; async-signal-safe.
std::string_view TerminalResetSequence();
