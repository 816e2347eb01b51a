// Where the screen model is drawn: the controlling terminal, or nothing.
// Rows and columns count from 1. Every cell drawn has attribute 7.
#pragma once

#include <string_view>

enum class CursorShape { Hidden, Underline, Block };

class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // The display's size at start (80x25 where it cannot tell).
  virtual int Width() = 0;
  virtual int Height() = 0;
  // Draws bytes (shown as their PC symbols) into one row from `column` on.
  virtual void PutCells(int row, int column, std::string_view bytes) = 0;
  // Blanks rows first..last, all columns.
  virtual void BlankRows(int first, int last) = 0;
  // Scrolls rows first..last up by one; `last` becomes blank.
  virtual void ScrollUp(int first, int last) = 0;
  virtual void PlaceCursor(int row, int column) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  // Sends everything drawn since the last Flush to the display in one write.
  virtual void Flush() = 0;
};
