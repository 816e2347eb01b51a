/*
 * Keeps one byte per cell in an array that the drawing calls change in place, and turns the whole
 * array into one UTF-8 text when flushed. A call that alters the cells or the cursor sets
 * changed_, and Flush sends nothing while it is clear. Both buffers are allocated once, in the
 * constructor; if either is wanting, drawing cells and flushing do nothing.
 */
#include "host/web/page_screen_view.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "host/common/cp437.h"
#include "host/web/page_calls.h"

namespace {

// The most UTF-8 bytes of one code page 437 symbol.
constexpr int MostBytesPerCell = 3;

int ShapeCode(CursorShape shape) {
  switch (shape) {
    case CursorShape::Hidden:
      return 0;
    case CursorShape::Underline:
      return 1;
    case CursorShape::Block:
      return 2;
  }
  return 1;
}

}  // namespace

PageScreenView::PageScreenView() {
  const int width = wad_page_screen_width();
  const int height = wad_page_screen_height();
  display_ = width > 0 && height > 0;
  if (display_) width_ = width, height_ = height;
  const std::size_t cells = static_cast<std::size_t>(width_) * height_;
  cells_.reset(new (std::nothrow) unsigned char[cells]);
  // Sized for the worst case, since Flush appends without checking bounds: at 80x25 that is 2000 *
  // 3 + 25 = 6025 bytes, the 25 being the row ends. A failed allocation leaves a null pointer for
  // Ready() to report instead of throwing.
  out_.reset(new (std::nothrow)
                 char[cells * MostBytesPerCell + static_cast<std::size_t>(height_)]);
  if (cells_) std::memset(cells_.get(), ' ', cells);
}

void PageScreenView::PutCells(int row, int column, std::string_view bytes) {
  if (!Ready() || row < 1 || row > height_ || column < 1 || column > width_)
    return;
  // At width 80 and column 78 the room is 3, so a longer text cannot run on into the next row's
  // cells.
  const std::size_t room = static_cast<std::size_t>(width_ - column + 1);
  const std::size_t count = std::min(room, bytes.size());
  std::memcpy(Row(row) + column - 1, bytes.data(), count);
  changed_ = true;
}

void PageScreenView::BlankRows(int first, int last) {
  if (!Ready()) return;
  first = std::max(first, 1);
  last = std::min(last, height_);
  if (first > last) return;
  std::memset(Row(first), ' ', static_cast<std::size_t>(last - first + 1) * width_);
  changed_ = true;
}

void PageScreenView::ScrollTextView() {
  if (!Ready() || height_ < 2) return;
  const std::size_t rowBytes = static_cast<std::size_t>(width_);
  // Source and target overlap, hence memmove. With 25 rows, rows 2..24 move to 1..23 and row 24 is
  // blanked; with 2 rows nothing moves and row 1 is blanked.
  std::memmove(Row(1), Row(2), rowBytes * (height_ - 2));
  std::memset(Row(height_ - 1), ' ', rowBytes);
  changed_ = true;
}

void PageScreenView::PlaceCursor(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  cursorRow_ = row, cursorColumn_ = column;
  changed_ = true;
}

void PageScreenView::SetCursorShape(CursorShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  changed_ = true;
}

void PageScreenView::Flush() {
  if (!display_ || !Ready() || !changed_) return;
  char* out = out_.get();
  std::size_t length = 0;
  for (int row = 1; row <= height_; ++row) {
    const unsigned char* cells = Row(row);
    for (int column = 0; column < width_; ++column) {
      const std::string_view symbol = Cp437ToUtf8(cells[column]);
      std::memcpy(out + length, symbol.data(), symbol.size());
      length += symbol.size();
    }
    out[length++] = '\n';
  }
  wad_page_draw(out, static_cast<int>(length), cursorRow_, cursorColumn_,
                ShapeCode(shape_));
  changed_ = false;
}

// The page's cursor after the run: visible, of the usual shape.
void PageScreenView::Restore() {
  if (shape_ == CursorShape::Hidden) SetCursorShape(CursorShape::Underline);
  Flush();
}
