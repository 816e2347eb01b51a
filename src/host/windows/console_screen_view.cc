/*
 * Draws into the console's buffer at an offset fixed at construction: the window's top left cell
 * at that time is the screen's row 1, column 1. Cells and scrolling change the buffer at once,
 * while the cursor's place and shape are only noted until Flush sends them. Once WindowResized
 * finds the window smaller than the screen, each Flush also shifts the window so that the cursor
 * stays in view.
 */
#include "host/windows/console_screen_view.h"

#include <windows.h>

#include <vector>

#include "host/common/cp437.h"

namespace {

constexpr WORD ScreenAttribute = 7;  // light grey on black

// The cursor's height in percent of the cell.
constexpr DWORD UnderlineSize = 12;  // thin
constexpr DWORD BlockSize = 50;      // the lower half

CHAR_INFO Cell(unsigned char byte) {
  CHAR_INFO cell;
  char32_t symbol = byte == 0 ? U' ' : Cp437ToUnicode(byte);
  // The code page 437 symbols lie in the basic plane, so one WCHAR holds each.
  cell.Char.UnicodeChar = static_cast<WCHAR>(symbol);
  cell.Attributes = ScreenAttribute;
  return cell;
}

}  // namespace

ScreenCell WindowOrigin(int windowWidth, int windowHeight, int cursorRow,
                        int cursorColumn) {
  ScreenCell origin;
  // With a window 10 rows high and the cursor on row 24, the origin is 24 - 10 + 1 = 15, so rows
  // 15 to 24 show. A cursor on rows 1 to 10 leaves the origin at 1.
  if (cursorRow > windowHeight) origin.row = cursorRow - windowHeight + 1;
  if (cursorColumn > windowWidth)
    origin.column = cursorColumn - windowWidth + 1;
  return origin;
}

ConsoleScreenView::ConsoleScreenView() {
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  // Fails for a handle that is no screen buffer; output_ then stays null and HasDisplay is false.
  if (!GetConsoleScreenBufferInfo(output, &info)) {
    CloseHandle(output);
    return;
  }
  output_ = output;
  // The window's edges are inclusive, hence the 1: columns 0 to 79 make a width of 80.
  int width = info.srWindow.Right - info.srWindow.Left + 1;
  int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  // The last row lies outside the text view, so a screen needs at least 2 rows; a smaller window
  // keeps 80x25.
  if (width >= 1 && height >= 2) {
    width_ = width;
    height_ = height;
  }
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
  CONSOLE_CURSOR_INFO cursor;
  if (GetConsoleCursorInfo(output_, &cursor)) {
    startCursorSize_ = cursor.dwSize;
    startCursorVisible_ = cursor.bVisible != 0;
  }
}

ConsoleScreenView::~ConsoleScreenView() {
  if (HasDisplay()) CloseHandle(output_);
}

void ConsoleScreenView::PutCells(int row, int column, std::string_view bytes) {
  if (!HasDisplay() || bytes.empty()) return;
  std::vector<CHAR_INFO> cells;
  cells.reserve(bytes.size());
  for (char c : bytes) cells.push_back(Cell(static_cast<unsigned char>(c)));
  SHORT x = static_cast<SHORT>(left_ + column - 1);
  SHORT y = static_cast<SHORT>(top_ + row - 1);
  SMALL_RECT area{x, y, static_cast<SHORT>(x + cells.size() - 1), y};
  WriteConsoleOutputW(output_, cells.data(),
                      COORD{static_cast<SHORT>(cells.size()), 1}, COORD{0, 0},
                      &area);
}

void ConsoleScreenView::BlankRows(int first, int last) {
  if (!HasDisplay() || last < first) return;
  int rows = last - first + 1;
  // All the rows go out as one block of width_ times rows cells, so a range of rows takes a single
  // write.
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width_) * rows,
                               Cell(' '));
  SMALL_RECT area{left_, static_cast<SHORT>(top_ + first - 1),
                  static_cast<SHORT>(left_ + width_ - 1),
                  static_cast<SHORT>(top_ + last - 1)};
  WriteConsoleOutputW(
      output_, cells.data(),
      COORD{static_cast<SHORT>(width_), static_cast<SHORT>(rows)}, COORD{0, 0},
      &area);
}

void ConsoleScreenView::ScrollTextView() {
  if (!HasDisplay()) return;
  int lastTextRow = height_ - 1;
  // With a height of 2, row 1 is the only text row: nothing can move up, so scrolling just blanks
  // it.
  if (lastTextRow < 2) {
    BlankRows(1, lastTextRow);
    return;
  }
  SHORT right = static_cast<SHORT>(left_ + width_ - 1);
  SHORT bottom = static_cast<SHORT>(top_ + lastTextRow - 1);
  // Rows 2..H-1 move up to 1..H-2; the clip keeps row H out, and the row
  // left behind is filled with blanks.
  SMALL_RECT moved{left_, static_cast<SHORT>(top_ + 1), right, bottom};
  SMALL_RECT clip{left_, top_, right, bottom};
  CHAR_INFO fill = Cell(' ');
  ScrollConsoleScreenBufferW(output_, &moved, &clip, COORD{left_, top_}, &fill);
}

void ConsoleScreenView::PlaceCursor(int row, int column) {
  // Only noted here; Flush moves the real cursor, and FollowCursor works from the noted place.
  cursorRow_ = row;
  cursorColumn_ = column;
}

void ConsoleScreenView::SetCursorShape(CursorShape shape) {
  // Setting the same shape again keeps shapeSent_, which spares Flush a console call.
  if (shape != shape_) shapeSent_ = false;
  shape_ = shape;
}

void ConsoleScreenView::Flush() {
  if (!HasDisplay()) return;
  SetConsoleCursorPosition(output_,
                           COORD{static_cast<SHORT>(left_ + cursorColumn_ - 1),
                                 static_cast<SHORT>(top_ + cursorRow_ - 1)});
  if (!shapeSent_) {
    // A hidden cursor keeps the size found at the start, since the console accepts only sizes from
    // 1 to 100, even for a cursor not shown.
    CONSOLE_CURSOR_INFO cursor{startCursorSize_, shape_ != CursorShape::Hidden};
    if (shape_ == CursorShape::Underline) cursor.dwSize = UnderlineSize;
    if (shape_ == CursorShape::Block) cursor.dwSize = BlockSize;
    SetConsoleCursorInfo(output_, &cursor);
    shapeSent_ = true;
  }
  // Comes after the cursor is placed, because SetConsoleCursorPosition itself scrolls a window
  // that does not hold the cursor.
  if (windowSmaller_) FollowCursor();
}

void ConsoleScreenView::WindowResized() {
  if (!HasDisplay()) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  int width = info.srWindow.Right - info.srWindow.Left + 1;
  int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  // One short side is enough: a 100x20 window counts as smaller than an 80x25 screen. The screen's
  // own size never changes here.
  windowSmaller_ = width < width_ || height < height_;
  if (windowSmaller_) {
    FollowCursor();
  } else {
    // Large enough again: the screen at the window's top left.
    SMALL_RECT window{left_, top_, static_cast<SHORT>(left_ + width - 1),
                      static_cast<SHORT>(top_ + height - 1)};
    SetConsoleWindowInfo(output_, TRUE, &window);
  }
}

// Moves the window over the buffer to the part of the screen it is to show.
void ConsoleScreenView::FollowCursor() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output_, &info)) return;
  int w = info.srWindow.Right - info.srWindow.Left + 1;
  int h = info.srWindow.Bottom - info.srWindow.Top + 1;
  ScreenCell origin = WindowOrigin(w, h, cursorRow_, cursorColumn_);
  SHORT left = static_cast<SHORT>(left_ + origin.column - 1);
  SHORT top = static_cast<SHORT>(top_ + origin.row - 1);
  SMALL_RECT window{left, top, static_cast<SHORT>(left + w - 1),
                    static_cast<SHORT>(top + h - 1)};
  // The window is moved only when its corner differs, so a Flush with the cursor still in view
  // costs no move.
  if (window.Left != info.srWindow.Left || window.Top != info.srWindow.Top) {
    SetConsoleWindowInfo(output_, TRUE, &window);
  }
}

void ConsoleScreenView::Restore() {
  if (!HasDisplay()) return;
  // Flush may send the noted shape, so the cursor as found has to be set after it.
  Flush();
  CONSOLE_CURSOR_INFO cursor{startCursorSize_, startCursorVisible_};
  SetConsoleCursorInfo(output_, &cursor);
  shape_ = CursorShape::Hidden;
  // The console now has the starting cursor, not a shape of this view, so the next Flush must send
  // one again.
  shapeSent_ = false;
}
