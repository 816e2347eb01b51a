// The screen view's contract on Windows, over the fake of the console's
// screen buffer: Wine gives a program run by the tests no console to draw
// on.
#include <memory>

#include "host/windows/console_screen_view.h"
#include "host_windows/fake_console_screen_buffer.h"
#include "support/screen_view_contract.h"

namespace {

// The screen at cell (3, 7) of a buffer larger than the window.
constexpr int Left = 3, Top = 7;

class ConsoleScreenViewRig : public ScreenViewRig {
 public:
  ConsoleScreenViewRig(int width, int height)
      : buffer_(width + 10, height + 20,
                ConsoleWindow{Left, Top, width, height}),
        view_(buffer_) {}
  ScreenView& View() override { return view_; }
  char32_t Cell(int row, int column) override {
    return buffer_.Character(Left + column - 1, Top + row - 1);
  }
  std::pair<int, int> Cursor() override {
    return {buffer_.cursorY - Top + 1, buffer_.cursorX - Left + 1};
  }
  CursorShape Shape() override {
    if (!buffer_.cursor.visible) return CursorShape::Hidden;
    return buffer_.cursor.size < 50 ? CursorShape::Underline
                                    : CursorShape::Block;
  }
  int TakeWrites() override {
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

INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenViewContract,
    ::testing::Values(ScreenViewMaker{
        "ConsoleScreenViewOverFakeBuffer",
        [](int width, int height) -> std::unique_ptr<ScreenViewRig> {
          return std::make_unique<ConsoleScreenViewRig>(width, height);
        }}),
    NameOfScreenView);

}  // namespace
