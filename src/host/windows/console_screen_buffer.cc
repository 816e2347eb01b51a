/*
 * Carries the screen view's calls to the Win32 console through one CONOUT$ handle, opened in the
 * constructor and closed in the destructor. Window and Cursor give nullopt without a handle; the
 * calls that write or move use it unchecked, so Present() has to hold before them. Positions are
 * zero-based cells of the whole buffer, not of the window.
 */
#include "host/windows/console_screen_buffer.h"

#include <windows.h>

#include <cstddef>

// The cells go to the console as they are kept.
static_assert(sizeof(ConsoleCell) == sizeof(CHAR_INFO));
static_assert(offsetof(ConsoleCell, character) ==
              offsetof(CHAR_INFO, Char.UnicodeChar));
static_assert(offsetof(ConsoleCell, attributes) ==
              offsetof(CHAR_INFO, Attributes));

SystemConsoleScreenBuffer::SystemConsoleScreenBuffer() {
  HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  // A failed open gives INVALID_HANDLE_VALUE, which is not null; output_ has to stay null, as
  // Present() tests for nothing else.
  if (output == INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) {
    // The destructor closes only output_, so a handle that is turned down here is closed at once.
    CloseHandle(output);
    return;
  }
  output_ = output;
}

SystemConsoleScreenBuffer::~SystemConsoleScreenBuffer() {
  if (Present()) CloseHandle(output_);
}

std::optional<ConsoleWindow> SystemConsoleScreenBuffer::Window() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!Present() || !GetConsoleScreenBufferInfo(output_, &info)) {
    return std::nullopt;
  }
  // srWindow's edges are inclusive, hence the + 1: Left 0 and Right 79 make 80 columns.
  return ConsoleWindow{info.srWindow.Left, info.srWindow.Top,
                       info.srWindow.Right - info.srWindow.Left + 1,
                       info.srWindow.Bottom - info.srWindow.Top + 1};
}

std::optional<ConsoleCursor> SystemConsoleScreenBuffer::Cursor() {
  CONSOLE_CURSOR_INFO cursor;
  if (!Present() || !GetConsoleCursorInfo(output_, &cursor)) {
    return std::nullopt;
  }
  return ConsoleCursor{cursor.dwSize, cursor.bVisible != 0};
}

bool SystemConsoleScreenBuffer::WriteCells(const ConsoleCell* cells,
                                           int columns, int rows, int left,
                                           int top) {
  SMALL_RECT area{static_cast<SHORT>(left), static_cast<SHORT>(top),
                  static_cast<SHORT>(left + columns - 1),
                  static_cast<SHORT>(top + rows - 1)};
  // The console puts the rectangle it really wrote into `area`, which is dropped here: a write
  // clipped at the buffer's edge still returns true.
  return WriteConsoleOutputW(
             output_, reinterpret_cast<const CHAR_INFO*>(cells),
             COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
             COORD{0, 0}, &area) != 0;
}

void SystemConsoleScreenBuffer::PlaceCursor(int x, int y) {
  SetConsoleCursorPosition(output_,
                           COORD{static_cast<SHORT>(x), static_cast<SHORT>(y)});
}

void SystemConsoleScreenBuffer::SetCursor(const ConsoleCursor& cursor) {
  CONSOLE_CURSOR_INFO info{cursor.size, cursor.visible};
  SetConsoleCursorInfo(output_, &info);
}

void SystemConsoleScreenBuffer::MoveWindow(const ConsoleWindow& window) {
  SMALL_RECT area{static_cast<SHORT>(window.left),
                  static_cast<SHORT>(window.top),
                  static_cast<SHORT>(window.left + window.width - 1),
                  static_cast<SHORT>(window.top + window.height - 1)};
  // TRUE takes `area` as buffer coordinates; FALSE would add it to the window's present edges.
  SetConsoleWindowInfo(output_, TRUE, &area);
}
