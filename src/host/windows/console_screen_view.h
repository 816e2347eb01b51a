// Draws the screen into the console's screen buffer (console_screen_buffer.h):
// every byte as its code page 437 symbol, attribute 7. The screen is the
// console window as it stood at start (W and H from it; 80x25 where the
// console cannot tell), drawn from the window's top left cell; what the
// buffer held before stays around it.
//
// The view keeps a shadow of the W x H cells. The drawing calls change the
// shadow only (a scroll of the text view moves its rows, row H stays put);
// Flush writes the rows changed since the last one in one call, split only
// where a call would carry more than MostCellsPerWrite cells, then places
// the cursor when it moved and sets its shape when that changed.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "host/screen_view.h"
#include "host/windows/console_screen_buffer.h"

class ConsoleScreenView : public ScreenView {
 public:
  // Older consoles refuse a call of more than about 64 KiB of cells (4
  // bytes each).
  static constexpr int MostCellsPerWrite = 8000;

  explicit ConsoleScreenView(ConsoleScreenBuffer& buffer);
  ConsoleScreenView(const ConsoleScreenView&) = delete;
  ConsoleScreenView& operator=(const ConsoleScreenView&) = delete;

  // False when there is a console but no memory for the shadow.
  bool Ready() const { return !buffer_.Present() || cells_ != nullptr; }

  bool HasDisplay() override { return buffer_.Present() && cells_; }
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
  struct FreeMemory {
    void operator()(ConsoleCell* cells) const { std::free(cells); }
  };

  ConsoleCell* Row(int row) { return cells_.get() + (row - 1) * width_; }
  void Changed(int first, int last);
  void WriteRows(int first, int last);
  bool WritePiece(int row, int rows, int column, int columns);
  void FollowCursor();

  ConsoleScreenBuffer& buffer_;
  int width_ = 80;
  int height_ = 25;
  int left_ = 0, top_ = 0;  // the screen's top left cell in the buffer
  // The W x H cells as drawn, row after row; taken without throwing, as the
  // set-up needs it.
  std::unique_ptr<ConsoleCell[], FreeMemory> cells_;
  int firstChanged_ = 1, lastChanged_ = 0;  // rows since the last Flush
  ConsoleCursor startCursor_;               // the cursor as found
  CursorShape shape_ = CursorShape::Hidden;
  std::optional<CursorShape> shapeSent_;  // the console's cursor now
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorSent_ =
      false;  // the console's cursor stands at cursorRow_/Column_
  bool windowSmaller_ = false;
};
