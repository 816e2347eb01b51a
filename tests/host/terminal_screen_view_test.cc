// The terminal view's output read back through a terminal emulator.
#include "host/posix/terminal_screen_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/utf8.h"
#include <unistd.h>
#include <vterm.h>

#include <string>

#include "host/posix/terminal.h"
#include "host/posix/terminal_events.h"

namespace {

// A 25x80 terminal emulator fed from a pipe the view writes to.
class Emulator {
 public:
  Emulator() {
    EXPECT_EQ(pipe(fds_), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    Reset();
  }
  ~Emulator() {
    vterm_free(term_);
    close(fds_[0]);
    close(fds_[1]);
  }
  int Fd() const { return fds_[1]; }
  // A fresh terminal: what the user sees after the screen was lost.
  void Reset() {
    if (term_) vterm_free(term_);
    term_ = vterm_new(25, 80);
    vterm_set_utf8(term_, 1);
    screen_ = vterm_obtain_screen(term_);
    static VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE) {
          static_cast<Emulator*>(user)->visible_ = value->boolean;
        }
        if (prop == VTERM_PROP_CURSORSHAPE) {
          static_cast<Emulator*>(user)->shape_ = value->number;
        }
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
  }
  // Takes what the view wrote; returns it.
  std::string Pump() {
    std::string bytes;
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fds_[0], buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    Feed(bytes);
    return bytes;
  }
  void Feed(const std::string& bytes) {
    vterm_input_write(term_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      char32_t c = cell.chars[0] ? cell.chars[0] : U' ';
      AppendUtf8(text, c);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::pair<int, int> Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(term_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  bool visible_ = true;
  int shape_ = 0;

 private:
  int fds_[2] = {-1, -1};
  VTerm* term_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

struct View : ::testing::Test {
  View() { TakeResumed(); }
  Emulator emulator;
  Terminal terminal{dup(emulator.Fd())};
  TerminalScreenView view{terminal, 80, 25, TerminalKind::Xterm};
};

TEST_F(View, CellsShowTheirPcSymbols) {
  view.PutCells(3, 5, std::string("A\x01\xdb\x03\x80\0\x7f" "B", 8));
  view.PlaceCursor(3, 13);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(3), "    A☺█♥Ç ⌂B");
  EXPECT_EQ(emulator.Cursor(), (std::pair{3, 13}));
}

TEST_F(View, ScrollingMovesTheTextViewAndKeepsRow25) {
  view.PutCells(25, 1, "1       2");
  for (int row = 1; row <= 24; ++row) {
    view.PutCells(row, 1, "row " + std::to_string(row));
  }
  view.ScrollTextView();
  view.ScrollTextView();
  view.PutCells(24, 1, "new");
  view.PlaceCursor(24, 4);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(1), "row 3");
  EXPECT_EQ(emulator.Row(22), "row 24");
  EXPECT_EQ(emulator.Row(23), "");
  EXPECT_EQ(emulator.Row(24), "new");
  EXPECT_EQ(emulator.Row(25), "1       2");
  EXPECT_EQ(emulator.Cursor(), (std::pair{24, 4}));
}

TEST_F(View, BlankRowsAndTheWholeScreen) {
  for (int row = 1; row <= 25; ++row) view.PutCells(row, 1, "text");
  view.BlankRows(24, 25);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(23), "text");
  EXPECT_EQ(emulator.Row(24), "");
  EXPECT_EQ(emulator.Row(25), "");
  view.BlankRows(1, 25);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(1), "");
}

TEST_F(View, LastColumnDoesNotWrapTheTerminal) {
  view.PutCells(24, 71, "0123456789");
  view.PutCells(24, 80, "\xdb");
  view.PlaceCursor(24, 80);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(24), std::string(70, ' ') + "012345678█");
  EXPECT_EQ(emulator.Row(23), "");
  EXPECT_EQ(emulator.Cursor(), (std::pair{24, 80}));
}

TEST_F(View, CursorShapesAndVisibility) {
  view.SetCursorShape(CursorShape::Underline);
  view.Flush();
  std::string sent = emulator.Pump();
  EXPECT_NE(sent.find("\x1b[4 q"), std::string::npos);
  EXPECT_TRUE(emulator.visible_);
  EXPECT_EQ(emulator.shape_, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  view.SetCursorShape(CursorShape::Block);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.shape_, VTERM_PROP_CURSORSHAPE_BLOCK);
  view.SetCursorShape(CursorShape::Hidden);
  view.Flush();
  emulator.Pump();
  EXPECT_FALSE(emulator.visible_);
}

TEST(TerminalKind, LinuxConsoleHasItsOwnShapes) {
  EXPECT_EQ(TerminalKindOf("linux"), TerminalKind::LinuxConsole);
  EXPECT_EQ(TerminalKindOf("xterm-256color"), TerminalKind::Xterm);
  EXPECT_EQ(TerminalKindOf(nullptr), TerminalKind::Xterm);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    Terminal terminal(dup(fds[1]));
    TerminalScreenView view(terminal, 80, 25, TerminalKind::LinuxConsole);
    view.SetCursorShape(CursorShape::Underline);
    view.SetCursorShape(CursorShape::Block);
    EXPECT_NE(terminal.PendingUndo().find("\x1b[?0c"), std::string::npos);
    view.Restore();
    EXPECT_EQ(terminal.PendingUndo(), "");
  }
  char buffer[512];
  ssize_t n = read(fds[0], buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  const std::string sent(buffer, static_cast<std::size_t>(n));
  EXPECT_NE(sent.find("\x1b[?2c"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?4c"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(sent.find(" q"), std::string::npos);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(View, NothingToSendIsNoWrite) {
  view.PutCells(1, 1, "x");
  view.PlaceCursor(1, 2);
  view.Flush();
  emulator.Pump();
  view.PlaceCursor(1, 2);
  view.Flush();
  EXPECT_EQ(emulator.Pump(), "");
}

// After a stop and a continue the terminal may hold anything: the region,
// every cell and the cursor are sent anew.
TEST_F(View, ResumeDrawsEverythingAnew) {
  view.PutCells(25, 1, "1       2");
  view.PutCells(1, 1, "first");
  view.PutCells(24, 1, "last");
  view.SetCursorShape(CursorShape::Underline);
  view.PlaceCursor(24, 5);
  view.Flush();
  emulator.Pump();
  emulator.Reset();
  emulator.Feed("garbage on the screen\x1b[r\x1b[?25l");
  NoteResumed();
  view.PutCells(24, 5, "+");
  view.PlaceCursor(24, 6);
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(1), "first");
  EXPECT_EQ(emulator.Row(24), "last+");
  EXPECT_EQ(emulator.Row(25), "1       2");
  EXPECT_EQ(emulator.Cursor(), (std::pair{24, 6}));
  EXPECT_TRUE(emulator.visible_);
  view.ScrollTextView();  // the region is back: row 25 stays
  view.Flush();
  emulator.Pump();
  EXPECT_EQ(emulator.Row(23), "last+");
  EXPECT_EQ(emulator.Row(25), "1       2");
}

TEST_F(View, RestoreGivesBackWholeScreenScrollingAndKeepsTheCursor) {
  view.SetCursorShape(CursorShape::Hidden);
  view.PutCells(23, 1, "last line");
  view.PlaceCursor(24, 1);
  view.Restore();
  std::string sent = emulator.Pump();
  EXPECT_EQ(emulator.Cursor(), (std::pair{24, 1}));
  EXPECT_TRUE(emulator.visible_);
  EXPECT_NE(sent.find("\x1b[0 q"), std::string::npos);
  // What the shell writes next scrolls the whole screen.
  emulator.Feed("\n\nshell");
  EXPECT_EQ(emulator.Row(22), "last line");
  EXPECT_EQ(emulator.Row(25), "shell");
}

// What the handlers send when a signal ends the run mid-way.
TEST_F(View, TheUndoKeptForTheHandlersKeepsTheCursorWhereItStands) {
  view.SetCursorShape(CursorShape::Underline);
  view.SetCursorShape(CursorShape::Hidden);
  view.PutCells(10, 1, "text");
  view.PlaceCursor(10, 5);
  view.Flush();
  emulator.Pump();
  EXPECT_FALSE(emulator.visible_);
  emulator.Feed(std::string(terminal.PendingUndo()));
  EXPECT_EQ(emulator.shape_, VTERM_PROP_CURSORSHAPE_BLOCK);  // the default
  EXPECT_EQ(emulator.Cursor(), (std::pair{10, 5}));
  EXPECT_TRUE(emulator.visible_);
  emulator.Feed("\x1b[25;1H\nafter");
  EXPECT_EQ(emulator.Row(9), "text");  // the whole screen scrolled
  EXPECT_EQ(emulator.Row(25), "after");
}

}  // namespace
