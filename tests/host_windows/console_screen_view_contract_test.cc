// The screen view's contract on Windows: over the fake of the console's
// screen buffer, and on the console itself where there is one (under Wine,
// only on a terminal: windows.host_windows.console runs these cases so).
#include <windows.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "host/windows/console_screen_view.h"
#include "host_windows/fake_console_screen_buffer.h"
#include "support/screen_view_contract.h"

namespace {

// The screen at cell (3, 7) of a buffer larger than the window.
constexpr int Left = 3, Top = 7;

// Runs the contract over the fake buffer. The buffer is 10 columns wider and 20 rows taller than
// the window, which starts away from the origin, so a view that ignored the window's position
// would draw into the wrong cells. The view is built on buffer_, so buffer_ must stay declared
// before it.
class ConsoleScreenViewRig : public ScreenViewRig {
 public:
  ConsoleScreenViewRig(int width, int height)
      : buffer_(width + 10, height + 20,
                ConsoleWindow{Left, Top, width, height}),
        view_(buffer_) {}
  ScreenView& View() override { return view_; }
  char32_t Cell(int row, int column) override {
    // The contract counts rows and columns from 1, the buffer from 0. Row 2, column 5 is x = 3 + 5
    // - 1 = 7 and y = 7 + 2 - 1 = 8.
    return buffer_.Character(Left + column - 1, Top + row - 1);
  }
  std::pair<int, int> Cursor() override {
    // The reverse of Cell, row first: a cursor at x 7, y 8 gives {2, 5}.
    return {buffer_.cursorY - Top + 1, buffer_.cursorX - Left + 1};
  }
  CursorShape Shape() override {
    if (!buffer_.cursor.visible) return CursorShape::Hidden;
    // The size is the percentage of the cell that the cursor fills, so the limit of 50 tells a low
    // line from a block without fixing the exact sizes.
    return buffer_.cursor.size < 50 ? CursorShape::Underline
                                    : CursorShape::Block;
  }
  int TakeWrites() override {
    // The fake keeps its whole list of writes, and taken_ holds how many were already reported.
    // After three writes this returns 3, then 0 until another write is made.
    const int writes = static_cast<int>(buffer_.writes.size()) - taken_;
    taken_ += writes;
    return writes;
  }
  int MostCellsPerWrite() override {
    return ConsoleScreenView::MostCellsPerWrite;
  }

 private:
  FakeConsoleScreenBuffer buffer_;
  ConsoleScreenView view_;
  int taken_ = 0;
};

// The console's own screen buffer as the view sees it: the window as a
// screen of the size asked for, its writes counted on the way.
class CountedConsole : public ConsoleScreenBuffer {
 public:
  SystemConsoleScreenBuffer system;
  ConsoleWindow window;
  int writes = 0;

  bool Present() const override { return system.Present(); }
  // Gives the window set by TakeScreen, not the real one, which may be smaller than the screen
  // asked for. It must therefore be set before the view is made.
  std::optional<ConsoleWindow> Window() override { return window; }
  std::optional<ConsoleCursor> Cursor() override { return system.Cursor(); }
  bool WriteCells(const ConsoleCell* cells, int columns, int rows, int left,
                  int top) override {
    // Counted before the call, so a write that the console refuses counts too.
    ++writes;
    return system.WriteCells(cells, columns, rows, left, top);
  }
  void PlaceCursor(int x, int y) override { system.PlaceCursor(x, y); }
  void SetCursor(const ConsoleCursor& cursor) override {
    system.SetCursor(cursor);
  }
  // Ignored, because Cell and Cursor reckon from the stored window, which has to stay where
  // TakeScreen put it.
  void MoveWindow(const ConsoleWindow&) override {}
};

// The console itself, the buffer grown to hold the screen from the
// window's top left; its cells read back from the buffer.
class SystemConsoleRig : public ScreenViewRig {
 public:
  // Gives null when there is no console or its buffer cannot be brought to the size needed. The
  // view is made only after TakeScreen has set the window; on a failure the destructor still
  // closes the handle if it was opened.
  static std::unique_ptr<ScreenViewRig> Make(int width, int height) {
    auto rig = std::unique_ptr<SystemConsoleRig>(new SystemConsoleRig);
    if (!rig->TakeScreen(width, height)) return nullptr;
    rig->view_ = std::make_unique<ConsoleScreenView>(rig->console_);
    return rig;
  }
  ~SystemConsoleRig() override {
    view_.reset();
    if (output_ != INVALID_HANDLE_VALUE) CloseHandle(output_);
  }
  ScreenView& View() override { return *view_; }
  char32_t Cell(int row, int column) override {
    CHAR_INFO cell{};
    const ConsoleWindow& at = console_.window;
    // The edges of a SMALL_RECT are inclusive, so a single cell has equal left and right, and
    // equal top and bottom.
    SMALL_RECT area{static_cast<SHORT>(at.left + column - 1),
                    static_cast<SHORT>(at.top + row - 1),
                    static_cast<SHORT>(at.left + column - 1),
                    static_cast<SHORT>(at.top + row - 1)};
    ReadConsoleOutputW(output_, &cell, COORD{1, 1}, COORD{0, 0}, &area);
    return cell.Char.UnicodeChar;
  }
  std::pair<int, int> Cursor() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output_, &info);
    return {info.dwCursorPosition.Y - console_.window.top + 1,
            info.dwCursorPosition.X - console_.window.left + 1};
  }
  CursorShape Shape() override {
    CONSOLE_CURSOR_INFO cursor{};
    GetConsoleCursorInfo(output_, &cursor);
    if (!cursor.bVisible) return CursorShape::Hidden;
    return cursor.dwSize < 50 ? CursorShape::Underline : CursorShape::Block;
  }
  // Reads the count and sets it back to 0 in one step, so each call reports the writes since the
  // one before.
  int TakeWrites() override { return std::exchange(console_.writes, 0); }
  int MostCellsPerWrite() override {
    return ConsoleScreenView::MostCellsPerWrite;
  }

 private:
  SystemConsoleRig() = default;
  bool TakeScreen(int width, int height) {
    if (!console_.Present()) return false;
    // CONOUT$ reaches the console's active screen buffer even when standard output is redirected.
    // Read access is needed for Cell to read the characters back.
    output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (output_ == INVALID_HANDLE_VALUE ||
        !GetConsoleScreenBufferInfo(output_, &info))
      return false;
    console_.window =
        ConsoleWindow{info.srWindow.Left, info.srWindow.Top, width, height};
    // The buffer may grow but is never made smaller. With the window's top at 250 and 60 rows
    // asked for, a buffer of 300 rows grows to 310, while one of 400 rows stays.
    const COORD size{static_cast<SHORT>(std::max<int>(
                         info.dwSize.X, info.srWindow.Left + width)),
                     static_cast<SHORT>(std::max<int>(
                         info.dwSize.Y, info.srWindow.Top + height))};
    // A buffer that is already large enough is left alone; otherwise the result of the resize
    // decides whether the rig can be used.
    return (size.X == info.dwSize.X && size.Y == info.dwSize.Y) ||
           SetConsoleScreenBufferSize(output_, size);
  }

  CountedConsole console_;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  std::unique_ptr<ConsoleScreenView> view_;
};

// The first maker needs no console, so the contract is exercised over the fake even where
// SystemConsoleRig::Make returns null.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenViewContract,
    ::testing::Values(
        ScreenViewMaker{
            "ConsoleScreenViewOverFakeBuffer",
            [](int width, int height) -> std::unique_ptr<ScreenViewRig> {
              return std::make_unique<ConsoleScreenViewRig>(width, height);
            }},
        ScreenViewMaker{"SystemConsole", SystemConsoleRig::Make}),
    NameOfScreenView);

}  // namespace
