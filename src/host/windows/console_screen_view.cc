#include "host/windows/console_screen_view.h"

#include <algorithm>

#include "host/common/cp437.h"
#include "host/common/window_origin.h"

namespace {

constexpr std::uint16_t ScreenAttribute = 7;  // light grey on black

// The cursor's height in percent of the cell.
constexpr unsigned long UnderlineSize = 12;  // thin
constexpr unsigned long BlockSize = 50;      // the lower half

ConsoleCell Cell(unsigned char byte) {
  char32_t symbol = byte == 0 ? U' ' : Cp437ToUnicode(byte);
  return ConsoleCell{static_cast<wchar_t>(symbol), ScreenAttribute};
}

}  // namespace

ConsoleScreenView::ConsoleScreenView(ConsoleScreenBuffer& buffer)
    : buffer_(buffer) {
  std::optional<ConsoleWindow> window = buffer_.Window();
  if (!window) return;
  if (window->width >= 1 && window->height >= 2) {
    width_ = window->width;
    height_ = window->height;
  }
  left_ = window->left;
  top_ = window->top;
  if (std::optional<ConsoleCursor> cursor = buffer_.Cursor()) {
    startCursor_ = *cursor;
  }
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  cells_.reset(
      static_cast<ConsoleCell*>(std::malloc(count * sizeof(ConsoleCell))));
  if (cells_) std::fill_n(cells_.get(), count, Cell(' '));
}

void ConsoleScreenView::Changed(int first, int last) {
  if (firstChanged_ > lastChanged_) {
    firstChanged_ = first;
    lastChanged_ = last;
    return;
  }
  firstChanged_ = std::min(firstChanged_, first);
  lastChanged_ = std::max(lastChanged_, last);
}

void ConsoleScreenView::PutCells(int row, int column, std::string_view bytes) {
  if (!HasDisplay() || row < 1 || row > height_ || column < 1 ||
      column > width_ || bytes.empty()) {
    return;
  }
  bytes = bytes.substr(0, static_cast<std::size_t>(width_ - column + 1));
  ConsoleCell* cell = Row(row) + column - 1;
  for (char c : bytes) *cell++ = Cell(static_cast<unsigned char>(c));
  Changed(row, row);
}

void ConsoleScreenView::BlankRows(int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, height_);
  if (!HasDisplay() || last < first) return;
  std::fill(Row(first), Row(last + 1), Cell(' '));
  Changed(first, last);
}

void ConsoleScreenView::ScrollTextView() {
  if (!HasDisplay()) return;
  const int lastTextRow = height_ - 1;
  // Rows 2..H-1 move up to 1..H-2 and row H-1 is left blank; row H stays.
  std::copy(Row(2), Row(lastTextRow + 1), Row(1));
  BlankRows(lastTextRow, lastTextRow);
  Changed(1, lastTextRow);
}

void ConsoleScreenView::PlaceCursor(int row, int column) {
  if (row != cursorRow_ || column != cursorColumn_) cursorSent_ = false;
  cursorRow_ = row;
  cursorColumn_ = column;
}

// A shape hidden and shown again before the Flush (while a key is drawn)
// costs no call.
void ConsoleScreenView::SetCursorShape(CursorShape shape) { shape_ = shape; }

// One piece: `rows` whole rows from `row`, or a part of one row from
// `column`; false when the console refused it.
bool ConsoleScreenView::WritePiece(int row, int rows, int column, int columns) {
  return buffer_.WriteCells(Row(row) + column - 1, columns, rows,
                            left_ + column - 1, top_ + row - 1);
}

// Rows first..last in as few calls as the limit allows. A refused call is
// tried once more row by row (a row wider than the limit piece by piece);
// what the console still refuses is left, as a refused write to redirected
// output is.
void ConsoleScreenView::WriteRows(int first, int last) {
  const int rowsPerWrite = std::max(1, MostCellsPerWrite / width_);
  const int columnsPerWrite = std::min(width_, MostCellsPerWrite);
  for (int row = first; row <= last; row += rowsPerWrite) {
    const int rows = std::min(rowsPerWrite, last - row + 1);
    for (int column = 1; column <= width_; column += columnsPerWrite) {
      const int columns = std::min(columnsPerWrite, width_ - column + 1);
      if (WritePiece(row, rows, column, columns)) continue;
      for (int r = row; r < row + rows; ++r) WritePiece(r, 1, column, columns);
    }
  }
}

void ConsoleScreenView::Flush() {
  if (!HasDisplay()) return;
  if (firstChanged_ <= lastChanged_) {
    WriteRows(firstChanged_, lastChanged_);
    firstChanged_ = 1;
    lastChanged_ = 0;
  }
  if (!cursorSent_) {
    buffer_.PlaceCursor(left_ + cursorColumn_ - 1, top_ + cursorRow_ - 1);
    cursorSent_ = true;
  }
  if (shapeSent_ != shape_) {
    ConsoleCursor cursor{startCursor_.size, shape_ != CursorShape::Hidden};
    if (shape_ == CursorShape::Underline) cursor.size = UnderlineSize;
    if (shape_ == CursorShape::Block) cursor.size = BlockSize;
    buffer_.SetCursor(cursor);
    shapeSent_ = shape_;
  }
  if (windowSmaller_) FollowCursor();
}

void ConsoleScreenView::WindowResized() {
  if (!HasDisplay()) return;
  std::optional<ConsoleWindow> window = buffer_.Window();
  if (!window) return;
  windowSmaller_ = window->width < width_ || window->height < height_;
  if (windowSmaller_) {
    FollowCursor();
  } else {
    // Large enough again: the screen at the window's top left.
    buffer_.MoveWindow(
        ConsoleWindow{left_, top_, window->width, window->height});
  }
}

// Moves the window over the buffer to the part of the screen it is to show.
void ConsoleScreenView::FollowCursor() {
  std::optional<ConsoleWindow> window = buffer_.Window();
  if (!window) return;
  ScreenCell origin =
      WindowOrigin(window->width, window->height, cursorRow_, cursorColumn_);
  ConsoleWindow wanted{left_ + origin.column - 1, top_ + origin.row - 1,
                       window->width, window->height};
  if (wanted.left != window->left || wanted.top != window->top) {
    buffer_.MoveWindow(wanted);
  }
}

void ConsoleScreenView::Restore() {
  if (!HasDisplay()) return;
  Flush();
  // The console's own size of cursor, shown even where it was hidden at
  // start: the user's prompt comes next, as on every host.
  buffer_.SetCursor(ConsoleCursor{startCursor_.size, true});
  shape_ = CursorShape::Hidden;
  shapeSent_.reset();
}
