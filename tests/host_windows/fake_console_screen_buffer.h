// A fake of the console's screen buffer: its cells, the window over them,
// and every call counted, with refusals of writes on demand.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "host/windows/console_screen_buffer.h"

class FakeConsoleScreenBuffer : public ConsoleScreenBuffer {
 public:
  struct Write {
    int columns, rows, left, top;
    bool done;
  };

  FakeConsoleScreenBuffer(int bufferWidth, int bufferHeight,
                          ConsoleWindow shown)
      : window(shown),
        width_(bufferWidth),
        cells_(static_cast<std::size_t>(bufferWidth) * bufferHeight,
               ConsoleCell{L'.', 0}) {
    writes.reserve(4096);  // so that a write counted takes no memory
  }

  ConsoleWindow window;
  ConsoleCursor cursor{25, true};
  int cursorX = 0, cursorY = 0;
  // Calls refused: those of more cells, or of more rows, than these.
  int mostCells = 1 << 30;
  int mostRows = 1 << 30;
  bool refuseAll = false;

  std::vector<Write> writes;
  int cursorPlacements = 0;
  int cursorSettings = 0;
  int windowMoves = 0;

  bool Present() const override { return true; }
  std::optional<ConsoleWindow> Window() override { return window; }
  std::optional<ConsoleCursor> Cursor() override { return cursor; }
  bool WriteCells(const ConsoleCell* cells, int columns, int rows, int left,
                  int top) override {
    bool done = !refuseAll && columns * rows <= mostCells && rows <= mostRows;
    writes.push_back(Write{columns, rows, left, top, done});
    if (!done) return false;
    for (int r = 0; r < rows; ++r) {
      std::copy_n(cells + r * columns, columns, At(left, top + r));
    }
    return true;
  }
  void PlaceCursor(int x, int y) override {
    cursorX = x;
    cursorY = y;
    ++cursorPlacements;
  }
  void SetCursor(const ConsoleCursor& c) override {
    cursor = c;
    ++cursorSettings;
  }
  void MoveWindow(const ConsoleWindow& w) override {
    window = w;
    ++windowMoves;
  }

  wchar_t Character(int x, int y) { return At(x, y)->character; }
  // The characters of `count` cells from (x, y), narrowed to ASCII.
  std::string Text(int x, int y, int count) {
    std::string text;
    for (const ConsoleCell* cell = At(x, y); count-- > 0; ++cell) {
      text += static_cast<char>(cell->character);
    }
    return text;
  }

 private:
  ConsoleCell* At(int x, int y) {
    return cells_.data() + static_cast<std::size_t>(y) * width_ + x;
  }
  int width_;
  std::vector<ConsoleCell> cells_;
};
