// Draws the screen into the console's screen buffer with the console's cell
// functions: every byte as its code page 437 symbol, attribute 7. The screen
// is the console window as it stood at start (W and H from it; 80x25 where
// the console cannot tell), drawn from the window's top left cell; what the
// buffer held before stays around it. The text view scrolls with the
// buffer's own scroll function, so row H stays put.
#pragma once

#include <string_view>

#include "host/screen_view.h"

// Which part of the screen a window smaller than the screen shows, as the
// screen's row and column at the window's top left: rows 1 to h, or the h
// rows that end with the cursor's row when it lies below; columns 1 to w, or
// the w columns that end with the cursor's column when it lies beyond.
struct ScreenCell {
  int row = 1;
  int column = 1;
  bool operator==(const ScreenCell&) const = default;
};
ScreenCell WindowOrigin(int windowWidth, int windowHeight, int cursorRow,
                        int cursorColumn);

class ConsoleScreenView : public ScreenView {
 public:
  // CONOUT$, opened whatever the standard handles are.
  ConsoleScreenView();
  ~ConsoleScreenView() override;
  ConsoleScreenView(const ConsoleScreenView&) = delete;
  ConsoleScreenView& operator=(const ConsoleScreenView&) = delete;

  bool HasDisplay() override { return output_ != nullptr; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override;
  void BlankRows(int first, int last) override;
  void ScrollTextView() override;
  void PlaceCursor(int row, int column) override;
  void SetCursorShape(CursorShape shape) override;
  void Flush() override;
  void Restore() override;

  // The console's window changed size: while it is smaller than the
  // screen, it is moved to show the part that holds the cursor.
  void WindowResized();

 private:
  void FollowCursor();

  void* output_ = nullptr;  // CONOUT$
  int width_ = 80;
  int height_ = 25;
  short left_ = 0, top_ = 0;  // the screen's top left cell in the buffer
  unsigned long startCursorSize_ = 25;  // the cursor as found
  bool startCursorVisible_ = true;
  CursorShape shape_ = CursorShape::Hidden;
  bool shapeSent_ = false;
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool windowSmaller_ = false;
};
