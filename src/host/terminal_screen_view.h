// Draws the screen on the controlling terminal with ECMA-48 sequences.
#pragma once

#include <string>

#include "host/screen_view.h"
#include "host/terminal.h"

class TerminalScreenView : public ScreenView {
 public:
  explicit TerminalScreenView(Terminal& terminal);
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override;
  void BlankRows(int first, int last) override;
  void ScrollUp(int first, int last) override;
  void PlaceCursor(int row, int column) override;
  void SetCursorShape(CursorShape shape) override;
  void Flush() override;

 private:
  void MoveTo(int row, int column);
  Terminal& terminal_;
  // The size is read once, in the constructor; 80x25 stands when no usable size was found.
  int width_ = 80;
  int height_ = 25;
  // Sequences not yet written, in the order of the calls. Flush leaves it empty even when the
  // terminal is gone or a write fails.
  std::string pending_;
};
