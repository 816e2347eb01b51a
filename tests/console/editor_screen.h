// A console for the line editor's tests: the console bound to a display
// that keeps its cells (W x H, any size), a scripted keyboard and fake
// standard streams.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "console/line_input.h"
#include "support/fake_host.h"

class GridView : public ScreenView {
 public:
  GridView(int width, int height)
      : width_(width),
        height_(height),
        rows_(static_cast<std::size_t>(height), std::string(width, ' ')) {}
  bool HasDisplay() override { return true; }
  int Width() override { return width_; }
  int Height() override { return height_; }
  void PutCells(int row, int column, std::string_view bytes) override {
    rows_[row - 1].replace(static_cast<std::size_t>(column - 1), bytes.size(),
                           bytes);
  }
  void BlankRows(int first, int last) override {
    for (int row = first; row <= last; ++row) {
      rows_[row - 1] = std::string(width_, ' ');
    }
  }
  void ScrollTextView() override {
    rows_.erase(rows_.begin());
    rows_.insert(rows_.begin() + (height_ - 2), std::string(width_, ' '));
  }
  void PlaceCursor(int row, int column) override {
    cursorRow = row;
    cursorColumn = column;
  }
  void SetCursorShape(CursorShape s) override { shape = s; }
  void Flush() override { ++flushes; }
  void Restore() override {}

  // Row 1..H with trailing blanks removed.
  std::string Row(int row) const {
    std::string text = rows_[row - 1];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // The whole row, W bytes.
  const std::string& RowBytes(int row) const { return rows_[row - 1]; }

  int cursorRow = 1;
  int cursorColumn = 1;
  CursorShape shape = CursorShape::Hidden;
  int flushes = 0;

 private:
  int width_;
  int height_;
  std::vector<std::string> rows_;
};

// The console and line input of a test, the most recent one being the one
// that Screen() and Input() give.
struct EditorConsole {
  explicit EditorConsole(int width = 80, int height = 25,
                         bool inputIsConsole = true,
                         bool outputIsConsole = true)
      : view(width, height) {
    streams.inputIsConsole = inputIsConsole;
    streams.outputIsConsole = outputIsConsole;
    screen.emplace(streams, view);
    input.emplace(*screen, keyboard, streams);
    Current() = this;
    screen->ClearScreen();
  }
  ~EditorConsole() {
    if (Current() == this) Current() = nullptr;
  }
  static EditorConsole*& Current() {
    static EditorConsole* current = nullptr;
    return current;
  }
  // Beeps so far (each is the byte 7 on standard output).
  int Beeps() const {
    int n = 0;
    for (char c : streams.output) n += c == '\a';
    return n;
  }

  FakeStreams streams;
  GridView view;
  FakeKeyboard keyboard;
  std::optional<Console> screen;
  std::optional<LineInput> input;
};

inline Console& Screen() { return *EditorConsole::Current()->screen; }
inline LineInput& Input() { return *EditorConsole::Current()->input; }
