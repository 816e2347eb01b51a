// The line editor under random keys, on screens of random size (down to one
// column and a text view of one row), after a prompt of random length. The
// first three input bytes choose width, height and prompt; then each byte is
// a key (characters and control codes, or a special key from 0xF0 on, with
// bit patterns deciding whether the key group is applied after it, as when
// no further key is waiting). Checked after every key:
// - the answer line holds at most 255 bytes, never 0, 9, 10 or 13;
// - the editing position lies in 0..length, the key group holds at most 16;
// - the cursor stands on the text view, never in the pending wrap state;
// - every position of the line still on the screen shows its character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/line_editor.h"

namespace {

class Streams : public StandardStreams {
 public:
  bool InputIsConsole() override { return true; }
  bool OutputIsConsole() override { return true; }
  int ReadInputByte() override { return -1; }
  bool WriteOutput(std::string_view) override { return true; }
  void WriteError(std::string_view) override {}
  std::optional<HostFileIdentity> OutputIdentity() override {
    return std::nullopt;
  }
};

class Grid : public ScreenView {
 public:
  Grid(int width, int height)
      : width_(width),
        height_(height),
        rows_(static_cast<std::size_t>(height), std::string(width, ' ')) {}
  bool HasDisplay() override { return true; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override {
    if (row < 1 || row > height_ || column < 1 ||
        column - 1 + static_cast<int>(bytes.size()) > width_) {
      std::abort();  // drawn off the display
    }
    rows_[row - 1].replace(static_cast<std::size_t>(column - 1), bytes.size(),
                           bytes);
  }
  void BlankRows(int first, int last) override {
    for (int row = first; row <= last; ++row)
      rows_[row - 1] = std::string(width_, ' ');
  }
  void ScrollTextView() override {
    rows_.erase(rows_.begin());
    rows_.insert(rows_.begin() + (height_ - 2), std::string(width_, ' '));
  }
  void PlaceCursor(int, int) override {}
  void SetCursorShape(CursorShape) override {}
  void Flush() override {}
  void Restore() override {}
  char At(int row, int column) const { return rows_[row - 1][column - 1]; }

 private:
  int width_, height_;
  std::vector<std::string> rows_;
};

constexpr SpecialKey Specials[] = {
    SpecialKey::Home,     SpecialKey::End,      SpecialKey::Left,
    SpecialKey::Right,    SpecialKey::Up,       SpecialKey::Down,
    SpecialKey::PageUp,   SpecialKey::PageDown, SpecialKey::Insert,
    SpecialKey::Delete,   SpecialKey::CtrlLeft, SpecialKey::CtrlRight,
    SpecialKey::CtrlHome, SpecialKey::CtrlEnd,  SpecialKey::CtrlPgDn,
    SpecialKey::F1,       SpecialKey::Unknown,  SpecialKey::Alt,
};

void Check(const LineEditor& e, const Grid& grid, int width, int height) {
  if (e.line.size() > MaxAnswerLength) std::abort();
  if (e.position > e.line.size()) std::abort();
  if (e.group.size() > KeyGroupLength) std::abort();
  for (char c : e.line) {
    if (c == 0 || c == 9 || c == 10 || c == 13) std::abort();
  }
  CursorPosition cursor = e.console->GetCursor();
  if (cursor.row < 1 || cursor.row > height - 1) std::abort();
  if (cursor.column < 1 || cursor.column > width) std::abort();
  for (std::size_t i = 0; i < e.line.size(); ++i) {
    long offset = e.startColumn - 1 + static_cast<long>(i);
    int row = e.startRow + static_cast<int>(offset / width);
    int column = static_cast<int>(offset % width) + 1;
    if (row < 1) continue;  // scrolled away above the screen
    if (row > height - 1) std::abort();
    if (grid.At(row, column) != e.line[i]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 3) return 0;
  const int width = 1 + data[0] % 100;
  const int height = 2 + data[1] % 30;
  Streams streams;
  Grid grid(width, height);
  Console console(streams, grid);
  console.ClearScreen();
  console.WriteText(std::string(data[2] % 200, 'p'));
  LineEditor editor = StartEditing(console, true);
  for (std::size_t i = 3; i < size; ++i) {
    const std::uint8_t b = data[i];
    Key key = b >= 0xF0
                  ? Key::Special(Specials[(b - 0xF0) % std::size(Specials)])
                  : Key::Char(b);
    EditOutcome outcome = TakeKey(editor, key);
    if (i % 3 != 0) ApplyGroup(editor);  // no further key waiting
    if (outcome == EditOutcome::Finished || outcome == EditOutcome::Break) {
      Check(editor, grid, width, height);
      console.WriteLineEnd();
      console.WriteText(std::string(b % 90, 'q'));
      editor = StartEditing(console, true);
    }
    Check(editor, grid, width, height);
  }
  return 0;
}
