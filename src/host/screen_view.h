// Where the screen model is drawn: the controlling terminal, or nothing.
// Rows and columns count from 1; row H is the key label row, rows 1..H-1
// the text view. Every cell drawn has attribute 7 (the display's default
// colours). Drawing calls only collect; Flush sends them out.
#pragma once

#include <string_view>

enum class CursorShape { Hidden, Underline, Block };

class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Whether there is a display at all (false without a terminal).
  virtual bool HasDisplay() = 0;
  // The display's size at start (80x25 where it cannot tell).
  virtual int Width() = 0;
  virtual int Height() = 0;
  // Draws bytes (shown as their PC symbols) into one row from `column` on.
  // Nothing is drawn off the screen: bytes past column W are dropped, and a
  // row or a first column outside the screen draws nothing at all.
  virtual void PutCells(int row, int column, std::string_view bytes) = 0;
  // Blanks those of rows first..last that are on the screen, all columns.
  virtual void BlankRows(int first, int last) = 0;
  // Scrolls the text view up by one row: row H-1 becomes blank, row H stays.
  virtual void ScrollTextView() = 0;
  // Where the display's cursor stands once the drawing is out (column 1..W).
  virtual void PlaceCursor(int row, int column) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // Sends everything drawn since the last Flush to the display in one
  // write, before it returns.
  virtual void Flush() = 0;
  // The end of the run: the display's own settings back (whole-screen
  // scrolling, a visible cursor of the default shape); the cells and the
  // cursor position stay. Flushes.
  virtual void Restore() = 0;
};
