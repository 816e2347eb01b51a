// The terminal view's output read back through a terminal emulator, in
// what is its own (the screen view contract holds what every view
// promises): the Linux console's shapes, a redraw after a stop, the undo
// kept for the handlers, whole-screen scrolling given back, and a window
// smaller than the screen.
#include "host/posix/terminal_screen_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "host/posix/terminal.h"
#include "host/posix/terminal_events.h"
#include "support/utf8.h"

namespace {

// A 25x80 terminal emulator fed from a pipe the view writes to.
class Emulator {
 public:
  Emulator() {
    EXPECT_EQ(pipe(fds_), 0);
    // Pump reads until the pipe is empty. The write end stays open here, so a blocking read would
    // wait forever instead of reporting that nothing is left.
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
    // The constructor calls this too, when there is no emulator yet. The pipe is left alone, so
    // bytes not yet pumped go to the new terminal.
    if (term_) vterm_free(term_);
    term_ = vterm_new(25, 80);
    vterm_set_utf8(term_, 1);
    screen_ = vterm_obtain_screen(term_);
    // The library keeps the pointer it is given rather than a copy, so the table must outlive this
    // call. It is shared by every Emulator, and the user pointer tells the callback whose fields
    // to set.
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
    // The callbacks are set first so that the cursor properties the reset reports reach visible_
    // and shape_, replacing what the old terminal had.
    vterm_screen_reset(screen_, 1);
  }
  // Takes what the view wrote; returns it.
  std::string Pump() {
    // Feeds the emulator and also hands back the raw bytes, for tests about the exact sequences
    // sent. The view writes and this reads on one thread, so the output between two pumps must fit
    // in the pipe's buffer or the write would block.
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
  // Rows count from 1 as in the view, while the library counts from 0. An empty cell has no
  // character and reads as a blank.
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < 80; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      char32_t c = cell.chars[0] ? cell.chars[0] : U' ';
      AppendUtf8(text, c);
    }
    // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
    // is erased and an empty row compares equal to "".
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
  View() {
    TakeRedraw();
    EXPECT_TRUE(view.MakeScreenMemory());
  }
  Emulator emulator;
  Terminal terminal{dup(emulator.Fd())};
  TerminalScreenView view{terminal, 80, 25, TerminalKind::Xterm};
};

TEST(TerminalKind, LinuxConsoleHasItsOwnShapes) {
  EXPECT_EQ(TerminalKindOf("linux"), TerminalKind::LinuxConsole);
  EXPECT_EQ(TerminalKindOf("xterm-256color"), TerminalKind::Xterm);
  EXPECT_EQ(TerminalKindOf(nullptr), TerminalKind::Xterm);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    Terminal terminal(dup(fds[1]));
    TerminalScreenView view(terminal, 80, 25, TerminalKind::LinuxConsole);
    ASSERT_TRUE(view.MakeScreenMemory());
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
  NoteRedraw();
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
  // Fed straight to the emulator, without Restore, as the sequence must work alone. Resetting the
  // region moves a terminal's cursor to the top left, so the undo has to save and restore the
  // position around it.
  emulator.Feed(std::string(terminal.PendingUndo()));
  EXPECT_EQ(emulator.shape_, VTERM_PROP_CURSORSHAPE_BLOCK);  // the default
  EXPECT_EQ(emulator.Cursor(), (std::pair{10, 5}));
  EXPECT_TRUE(emulator.visible_);
  emulator.Feed("\x1b[25;1H\nafter");
  EXPECT_EQ(emulator.Row(9), "text");  // the whole screen scrolled
  EXPECT_EQ(emulator.Row(25), "after");
}

// --- A window smaller than the screen ---------------------------------------

// An 80x25 screen on a pseudo-terminal whose window is resized under it,
// read back through an emulator of the window's size.
class SmallWindow : public ::testing::Test {
 protected:
  static constexpr int W = 80, H = 25;
  SmallWindow() {
    TakeRedraw();
    winsize size{static_cast<unsigned short>(H), static_cast<unsigned short>(W),
                 0, 0};
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    terminal_ = std::make_unique<Terminal>(slave_);
    view_ = std::make_unique<TerminalScreenView>(*terminal_, W, H,
                                                 TerminalKind::Xterm);
    EXPECT_TRUE(view_->MakeScreenMemory());
    term_ = vterm_new(H, W);
    vterm_set_utf8(term_, 1);
    screen_ = vterm_obtain_screen(term_);
    vterm_screen_reset(screen_, 1);
    model_.assign(H, std::string(W, ' '));
  }
  ~SmallWindow() override {
    view_.reset();
    terminal_.reset();
    vterm_free(term_);
    close(master_);
  }
  void Resize(int rows, int columns) {
    rows_ = rows, columns_ = columns;
    winsize size{static_cast<unsigned short>(rows),
                 static_cast<unsigned short>(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    vterm_set_size(term_, rows, columns);
    NoteRedraw();  // as the SIGWINCH handler would
  }
  // The view and the model it is checked against, changed alike.
  void Put(int row, int column, const std::string& text) {
    view_->PutCells(row, column, text);
    model_[row - 1].replace(column - 1,
                            std::min<std::size_t>(text.size(), W - column + 1),
                            text.substr(0, W - column + 1));
  }
  void Blank(int first, int last) {
    view_->BlankRows(first, last);
    for (int row = first; row <= last; ++row)
      model_[row - 1] = std::string(W, ' ');
  }
  void Scroll() {
    view_->ScrollTextView();
    model_.erase(model_.begin());
    model_.insert(model_.begin() + (H - 2), std::string(W, ' '));
  }
  void Flush(int row, int column) {
    cursorRow_ = row, cursorColumn_ = column;
    view_->PlaceCursor(row, column);
    view_->Flush();
    Pump();
  }
  void Pump() {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      vterm_input_write(term_, buffer, static_cast<std::size_t>(n));
      sent_.append(buffer, static_cast<std::size_t>(n));
    }
    vterm_screen_flush_damage(screen_);
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      text += cell.chars[0] ? static_cast<char>(cell.chars[0]) : ' ';
    }
    return text;
  }
  std::pair<int, int> Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(term_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  // What the window must show: the rows ending with the cursor's, the
  // columns ending with the cursor's (from 1 while the cursor is inside).
  void ExpectTheWindowOfTheModel(const std::string& when) {
    SCOPED_TRACE(when);
    const int top = rows_ >= H ? 1 : std::max(1, cursorRow_ - rows_ + 1);
    const int left =
        columns_ >= W ? 1 : std::max(1, cursorColumn_ - columns_ + 1);
    for (int row = 1; row <= rows_; ++row) {
      std::string want(static_cast<std::size_t>(columns_), ' ');
      if (top + row - 1 <= H) {
        const std::string& line = model_[top + row - 2];
        for (int c = 0; c < columns_ && left + c <= W; ++c)
          want[c] = line[left + c - 1];
      }
      ASSERT_EQ(Row(row), want) << "window row " << row;
    }
    EXPECT_EQ(Cursor(),
              (std::pair{cursorRow_ - top + 1, cursorColumn_ - left + 1}));
  }

  int master_ = -1, slave_ = -1;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<TerminalScreenView> view_;
  VTerm* term_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::vector<std::string> model_;
  int rows_ = H, columns_ = W;
  int cursorRow_ = 1, cursorColumn_ = 1;
  std::string sent_;
};

TEST_F(SmallWindow, FollowsTheCursorThroughWritesScrollsAndBlanks) {
  view_->SetCursorShape(CursorShape::Hidden);
  Blank(1, H);
  Put(H, 1, "1       2       3");
  Flush(1, 1);
  // A fixed seed repeats the same steps on each run, so a failing step number can be found again.
  std::mt19937 random(14);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Rows, then columns. 24 by 80 loses only row 25 and 25 by 50 only columns; the others lose
  // both.
  const std::pair<int, int> windows[] = {
      {10, 40}, {20, 60}, {24, 80}, {25, 50}, {5, 79}};
  for (const auto& [rows, columns] : windows) {
    Resize(rows, columns);
    Flush(cursorRow_, cursorColumn_);
    ExpectTheWindowOfTheModel("after the resize to " + std::to_string(columns) +
                              "x" + std::to_string(rows));
    for (int step = 0; step < 150; ++step) {
      // Six in ten steps write, two scroll and one blanks rows. On a 9 only the cursor moves,
      // which alone may shift the window.
      const int what = pick(0, 9);
      if (what < 6) {
        // Row 25 is left out of writes, blanks and cursor places, so its text must survive every
        // scroll.
        const int row = pick(1, H - 1);
        const int column = pick(1, W);
        std::string text(static_cast<std::size_t>(pick(1, 30)), ' ');
        // Printable and never a blank, so a cell that was not drawn cannot pass for one that was.
        for (char& c : text) c = static_cast<char>(pick('!', '~'));
        Put(row, column, text);
      } else if (what < 8) {
        Scroll();
      } else if (what == 8) {
        const int first = pick(1, H - 1);
        Blank(first, std::min(H - 1, first + pick(0, 3)));
      }
      Flush(pick(1, H - 1), pick(1, W));
      ExpectTheWindowOfTheModel("step " + std::to_string(step));
      // An ASSERT in the helper leaves only the helper, so the loop has to stop here itself.
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(SmallWindow, DrawsNothingOutsideAndTheWholeScreenOnceLargeEnough) {
  Blank(1, H);
  Put(H, 1, "1       2");
  for (int row = 1; row <= 24; ++row) Put(row, 1, "row " + std::to_string(row));
  Flush(24, 7);
  Resize(10, 40);
  // The searches below must see only what was sent after the resize.
  sent_.clear();
  Flush(24, 7);
  ExpectTheWindowOfTheModel("shrunk");
  EXPECT_EQ(Row(10).substr(0, 6), "row 24");  // the cursor's row is the last
  EXPECT_NE(sent_.find("\x1b[1;10r"), std::string::npos);  // its region
  EXPECT_EQ(sent_.find("\x1b[25;"), std::string::npos);    // no row below
  // Save the cursor, reset the region, restore the cursor: seven bytes. The literal is split so
  // that the digits 7 and 8 do not join the hex escapes.
  EXPECT_EQ(terminal_->PendingUndo().substr(0, 7),
            "\x1b"
            "7\x1b[r\x1b"
            "8");
  // Lines go on at the bottom: the window scrolls with the text view.
  Scroll();
  Put(24, 1, "next");
  Flush(24, 5);
  ExpectTheWindowOfTheModel("scrolled");

  Resize(30, 100);
  Flush(24, 5);
  for (int row = 1; row <= H; ++row) {
    SCOPED_TRACE(row);
    // The window is 100 wide, so only the first 80 columns are compared with the model.
    EXPECT_EQ(Row(row).substr(0, W), model_[row - 1]);
  }
  EXPECT_EQ(Cursor(), (std::pair{24, 5}));
  // The text view's region again: a scroll leaves row 25 alone.
  Scroll();
  Flush(24, 1);
  EXPECT_EQ(Row(23).substr(0, 4), "next");
  EXPECT_EQ(Row(25).substr(0, 9), "1       2");
}

}  // namespace
