// Draws the screen on the controlling terminal with ECMA-48 / xterm
// sequences, each byte of a cell as its code page 437 symbol in UTF-8.
//
// Sequences sent:
//   CSI row ; column H   cursor addressing; every drawn run starts with one
//   CSI 1 ; n r          scrolling region = the text view (n = H-1), or the
//                        whole window while it has fewer rows than H; it
//                        homes the cursor, so an address follows
//   CSI r                whole-window scrolling back (at the end)
//   LF on row n          scrolls the region
//   CSI 2 J, CSI 2 K     blank the window, blank a row
//   CSI K                blank the rest of a row (a smaller window)
//   CSI 0 m              default colours (attribute 7)
//   CSI ? 25 l / h       hide / show the cursor
//   CSI 4 SP q, CSI 2 SP q, CSI 0 SP q
//                        underline, block, default shape (DECSCUSR)
//   CSI ? 2 c, CSI ? 4 c, CSI ? 0 c
//                        the same on the Linux console (TERM=linux), which
//                        has a true lower-half block
//   ESC 7, ESC 8         keep the cursor across CSI r in the region's undo
// No alternate screen: what the program wrote stays after it ends.
//
// Every change beyond the cells (the region, the cursor's visibility and
// shape) registers its undo with the Terminal before it is sent.
//
// The screen keeps the size W x H found at start. While the window is
// smaller (w x h, after a resize), the view shows the part of the screen
// around the cursor: rows 1..h, or the h rows that end with the cursor's
// row; columns 1..w, or the w columns that end with the cursor's column.
// It never draws outside the window, and draws that part at each Flush from
// the screen's cells. Once the window holds the screen again, the whole
// screen is drawn anew.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "host/posix/terminal.h"
#include "host/screen_view.h"

enum class TerminalKind { Xterm, LinuxConsole };

// Memory of the C library (std::malloc), given back with std::free.
struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Buffer = std::unique_ptr<T[], FreeMemory>;

// The kind that TERM names: the Linux console for "linux", else xterm.
TerminalKind TerminalKindOf(const char* term);

class TerminalScreenView : public ScreenView {
 public:
  // The controlling terminal; its size and kind (TERM) taken now.
  explicit TerminalScreenView(Terminal& terminal);
  // A screen of the given size and kind on `terminal` (nothing drawn when
  // the terminal is not present).
  TerminalScreenView(Terminal& terminal, int width, int height,
                     TerminalKind kind);

  // Takes the memory for drawing: the W x H cells (the one copy the run
  // keeps), as much again for what a smaller window shows (touched only
  // while the window is smaller), and an output buffer of bounded size.
  // Called by the run's set-up, and only for a run that draws, so that the
  // runs that draw no screen take no memory for it however large the
  // window. False when the memory cannot be had: the set-up then fails.
  // Until it succeeds nothing is drawn.
  bool MakeScreenMemory();

  // The run leaves the terminal alone (in the background with both
  // standard streams redirected): from now on there is no display and
  // nothing is drawn.
  void LeaveTerminalAlone() { leftAlone_ = true; }

  bool HasDisplay() override { return terminal_.Present() && !leftAlone_; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override;
  void BlankRows(int first, int last) override;
  void ScrollTextView() override;
  void PlaceCursor(int row, int column) override;
  void SetCursorShape(CursorShape shape) override;
  // Everything held, with the cursor placed, in one write. After a resize or
  // a continue (TakeRedraw) the terminal's state is not trusted: the
  // window's size is taken again, the region set again and every cell the
  // window shows drawn anew.
  void Flush() override;
  // As the ScreenView says, but never waits longer for the terminal than
  // Terminal::SendAtTheEnd allows: the end must come even when the
  // terminal reads nothing any more.
  void Restore() override;

 private:
  bool Drawing() const { return ready_ && terminal_.Present() && !leftAlone_; }
  bool Windowed() const;
  int ShownRows() const;
  int ShownColumns() const;
  int RegionBottom() const;
  unsigned char* ScreenRow(int row);
  unsigned char* ShownRow(int row);
  void Append(std::string_view bytes);
  void AppendNumber(int n);
  void SetUpTerminal();  // region, colours: once after start or a redraw
  void MoveTo(int row, int column);
  void SendShape();
  void TakeWindowSize();
  void RedrawAll();
  void ScrollWindow(int lines);
  void DrawWindow();
  void PlaceTerminalCursor();
  void Send();

  Terminal& terminal_;
  int width_;
  int height_;
  int windowWidth_;  // the window's size now (W x H until a resize)
  int windowHeight_;
  TerminalKind kind_;
  bool ready_ = false;            // see MakeScreenMemory
  bool leftAlone_ = false;        // see LeaveTerminalAlone
  bool ending_ = false;           // Restore has begun: sends are bounded
  Buffer<unsigned char> screen_;  // W x H: the byte of every cell
  // While windowed: what the window shows, by window row (stride W).
  Buffer<unsigned char> shown_;
  int topRow_ = 0, leftColumn_ = 1;  // the screen cell at the window's 1,1
  Buffer<char> out_;                 // output held until Flush
  std::size_t outLength_ = 0;
  std::size_t outCapacity_ = 0;
  bool setUp_ = false;  // region and colours sent since start/redraw/restore
  CursorShape shape_ = CursorShape::Hidden;
  int cursorRow_ = 1, cursorColumn_ = 1;  // where the cursor is to stand
  int atRow_ = 0, atColumn_ = 0;  // where the terminal's cursor is; 0: unknown
};
