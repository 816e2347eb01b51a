// The screen as cells drawn in the page: the view keeps every cell's byte
// and sends the whole screen, each cell as its code page 437 symbol in
// UTF-8, in one update per Flush that changed anything. The page shows the
// rows in the system's monospace font, the cursor as an underline or a
// block over its cell. Scrolling moves the rows of the text view in the
// view's own cells; the key label row stays where it is.
#pragma once

#include <memory>
#include <string_view>

#include "host/screen_view.h"

class PageScreenView : public ScreenView {
 public:
  // The size the page gives; 80x25 where it gives none.
  PageScreenView();
  // Whether the memory the view needs was had at its making.
  bool Ready() const { return cells_ != nullptr && out_ != nullptr; }

  bool HasDisplay() override { return display_; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override;
  void BlankRows(int first, int last) override;
  void ScrollTextView() override;
  void PlaceCursor(int row, int column) override;
  void SetCursorShape(CursorShape shape) override;
  void Flush() override;
  void Restore() override;

 private:
  unsigned char* Row(int row) { return &cells_[(row - 1) * width_]; }

  bool display_ = false;
  int width_ = 80;
  int height_ = 25;
  std::unique_ptr<unsigned char[]> cells_;  // W x H bytes
  std::unique_ptr<char[]> out_;  // the update: up to 3 bytes a cell, a row end
  bool changed_ = true;          // since the last update
  int cursorRow_ = 1, cursorColumn_ = 1;
  CursorShape shape_ = CursorShape::Underline;
};
