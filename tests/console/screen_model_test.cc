// The screen model on a 25x80 screen: bytes in, cells and cursor out.
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int W = 80;
constexpr int H = 25;

// A row's bytes without its trailing blanks.
std::string Row(const ScreenModel& screen, int row) {
  std::string bytes = screen.RowBytes(row);
  // On a blank row npos + 1 gives 0, so the result is the empty string.
  bytes.erase(bytes.find_last_not_of(' ') + 1);
  return bytes;
}

// Replays the model's change notifications onto a copy of the cells, as a
// renderer does; counts what it was told. `fromBytes`: the written bytes
// are taken as told, as a model that keeps no cells must be followed;
// otherwise they are read back from the model.
class ChangeReplay : public ScreenChanges {
 public:
  explicit ChangeReplay(int width, int height, bool fromBytes = false)
      : width_(width),
        height_(height),
        fromBytes_(fromBytes),
        cells_(static_cast<std::size_t>(width) * height, ' ') {}
  void Bind(const ScreenModel* model) { model_ = model; }
  void BytesWritten(int row, int column, std::string_view bytes) override {
    if (!fromBytes_) {
      // The base class's version leads to CellsWritten, which copies the cells and counts the
      // write; counting here as well would count it twice.
      ScreenChanges::BytesWritten(row, column, bytes);
      return;
    }
    ++writes;
    // The cells are one flat string, so a run past the row's end would spill into the next row
    // without notice. A failed assertion returns before anything is copied.
    ASSERT_GE(column, 1);
    ASSERT_LE(column + static_cast<int>(bytes.size()) - 1, width_);
    cells_.replace(Index(row, column), bytes.size(), bytes);
  }
  void CellsWritten(int row, int column, int count) override {
    ++writes;
    ASSERT_GE(column, 1);
    ASSERT_LE(column + count - 1, width_);
    for (int i = 0; i < count; ++i) {
      // Read back from the model, so Bind must have been called before the first write, and the
      // model must have stored its cells before it tells of them.
      cells_[Index(row, column + i)] =
          static_cast<char>(model_->At(row, column + i).byte);
    }
  }
  void RowsBlanked(int first, int last) override {
    for (int row = first; row <= last; ++row) {
      for (int column = 1; column <= width_; ++column) {
        cells_[Index(row, column)] = ' ';
      }
    }
  }
  void TextViewScrolled() override {
    ++scrolls;
    // On 25 rows this copies rows 2 to 24 onto rows 1 to 23. Going downwards, each row is read
    // before it is overwritten; row 24 is then blanked and row 25 is left alone.
    for (int row = 1; row < height_ - 1; ++row) {
      for (int column = 1; column <= width_; ++column) {
        cells_[Index(row, column)] = cells_[Index(row + 1, column)];
      }
    }
    for (int column = 1; column <= width_; ++column) {
      cells_[Index(height_ - 1, column)] = ' ';
    }
  }
  void Bell() override { ++bells; }
  std::string RowBytes(int row) const {
    return cells_.substr(Index(row, 1), static_cast<std::size_t>(width_));
  }
  int writes = 0, scrolls = 0, bells = 0;

 private:
  // Turns a row and column counted from 1 into an offset: row 2, column 1 on 80 columns is 80.
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * width_ + (column - 1);
  }
  int width_, height_;
  bool fromBytes_;
  std::string cells_;
  const ScreenModel* model_ = nullptr;
};

// The replay comes before the model because the model is given its address. Each needs the other,
// so the way back is bound in the constructor, once both exist.
struct Screen {
  ChangeReplay replay{W, H};
  ScreenModel model{W, H, &replay};
  Screen() { replay.Bind(&model); }
};

TEST(ScreenModel, PrintingSetIsEveryByteButTheControlTable) {
  // Ten bytes act as controls. The others, among them 0, 8 and 27, take a cell like any letter.
  const std::string controls = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  for (int c = 0; c < 256; ++c) {
    const bool control =
        controls.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(IsPrintingByte(static_cast<unsigned char>(c)), !control) << c;
  }
}

// A start or end in column 81 is the pending wrap: the row is full and the cursor has not yet
// moved to the next one.
struct MotionCase {
  const char* name;
  CursorPosition start;
  std::string bytes;
  CursorPosition end;
};

TEST(ScreenModel, CursorFollowsTheControlTable) {
  const std::string row80(80, 'x');
  // A tab goes to the next column of the form 8n + 1: from 8 to 9, from 9 to 17, from 73 or 80 to
  // 81. In the pending wrap it first moves to column 1 of the next row and so ends at 9. The
  // cursor keys 28 to 31 never scroll: where they would leave the text view, the cursor stays.
  const MotionCase cases[] = {
      {"text moves right", {1, 1}, "AB", {1, 3}},
      {"a full row waits in the pending wrap", {1, 1}, row80, {1, 81}},
      {"full row and CR change the row once", {1, 1}, row80 + "\r", {2, 1}},
      {"full row and LF change the row once", {1, 1}, row80 + "\n", {2, 1}},
      {"full row and a character wrap", {1, 1}, row80 + "y", {2, 2}},
      {"CR is a new line", {3, 40}, "\r", {4, 1}},
      {"LF is a new line", {3, 40}, "\n", {4, 1}},
      {"tab from 1", {1, 1}, "\t", {1, 9}},
      {"tab from 8", {1, 8}, "\t", {1, 9}},
      {"tab from 9 is a full tab", {1, 9}, "\t", {1, 17}},
      {"tab from 73", {1, 73}, "\t", {1, 81}},
      {"tab from 80 fills the last column", {1, 80}, "\t", {1, 81}},
      {"tab in the pending wrap wraps first", {1, 81}, "\t", {2, 9}},
      {"11 homes", {7, 33}, "\x0b", {1, 1}},
      {"11 homes from the pending wrap", {24, 81}, "\x0b", {1, 1}},
      {"12 clears and homes", {7, 33}, "\x0c", {1, 1}},
      {"28 right", {1, 5}, "\x1c", {1, 6}},
      {"28 from 80 to the next row", {1, 80}, "\x1c", {2, 1}},
      {"28 from the pending wrap", {1, 81}, "\x1c", {2, 1}},
      {"28 from 80 on row 24 stays", {24, 80}, "\x1c", {24, 80}},
      {"28 in the pending wrap on row 24 stays", {24, 81}, "\x1c", {24, 81}},
      {"29 left", {1, 5}, "\x1d", {1, 4}},
      {"29 from 1 to the end of the row above", {2, 1}, "\x1d", {1, 80}},
      {"29 from 1,1 stays", {1, 1}, "\x1d", {1, 1}},
      {"29 from the pending wrap", {3, 81}, "\x1d", {3, 80}},
      {"30 up", {3, 5}, "\x1e", {2, 5}},
      {"30 on row 1 stays", {1, 5}, "\x1e", {1, 5}},
      {"31 down", {3, 5}, "\x1f", {4, 5}},
      {"31 on row 24 stays", {24, 5}, "\x1f", {24, 5}},
      {"7 leaves the cursor", {3, 5}, "\a", {3, 5}},
      {"8 is a character", {3, 5}, "\b", {3, 6}},
      {"0 is a character", {3, 5}, std::string(1, '\0'), {3, 6}},
      {"27 is a character", {3, 5}, "\x1b", {3, 6}},
      {"new line on row 24 stays on row 24", {24, 9}, "\r", {24, 1}},
  };
  for (const MotionCase& c : cases) {
    Screen screen;
    screen.model.SetCursor(c.start);
    // A new line on row 24 scrolls, so its row number does not change.
    screen.model.WriteRun(c.bytes);
    EXPECT_EQ(screen.model.Cursor(), c.end) << c.name;
  }
}

TEST(ScreenModel, BytesLandInTheCellsWithAttributeSeven) {
  Screen screen;
  // The length is given because the text holds a NUL, at which a plain literal would end.
  screen.model.WriteRun(std::string("A\x01\xdb\b\0Z", 6));
  const std::string expected("A\x01\xdb\b\0Z", 6);
  for (int column = 1; column <= 6; ++column) {
    EXPECT_EQ(screen.model.At(1, column),
              (Cell{static_cast<unsigned char>(expected[column - 1]), 7}));
  }
  EXPECT_EQ(screen.model.At(1, 7), (Cell{' ', 7}));
}

TEST(ScreenModel, TabWritesBlanksUpToTheNextTabColumn) {
  Screen screen;
  // AB leaves the cursor in column 3; the tab writes six blanks, in columns 3 to 8, and CD starts
  // in column 9.
  screen.model.WriteRun("AB\tCD\r" + std::string(79, '.') + "\tE");
  EXPECT_EQ(Row(screen.model, 1), "AB      CD");
  // From column 80 one blank fills the row; E wraps to the next.
  EXPECT_EQ(Row(screen.model, 2), std::string(79, '.'));
  EXPECT_EQ(Row(screen.model, 3), "E");
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{3, 2}));
}

TEST(ScreenModel, TabOnAScreenWithoutTabStopsEndsAtTheRowsEnd) {
  // The first tab column after 1 would be 9, which five columns do not have. The tab from column 3
  // therefore fills the row and leaves the cursor in column 6, this width's pending wrap.
  ScreenModel narrow(5, 25);
  narrow.WriteRun("ab\t");
  EXPECT_EQ(narrow.Cursor(), (CursorPosition{1, 6}));
  narrow.Write('\t');  // from the pending wrap: a whole new row of blanks
  EXPECT_EQ(narrow.Cursor(), (CursorPosition{2, 6}));
}

TEST(ScreenModel, LongTextWrapsAtTheMarginIntoTheNextRow) {
  Screen screen;
  // From column 12 the first row has room for 80 - 11 = 69 bytes. The other 31 go to row 2 and
  // leave the cursor in column 32.
  screen.model.SetCursor({1, 12});
  const std::string name(100, 'N');
  screen.model.WriteRun(name);
  EXPECT_EQ(Row(screen.model, 1), std::string(11, ' ') + std::string(69, 'N'));
  EXPECT_EQ(Row(screen.model, 2), std::string(31, 'N'));
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{2, 32}));
  // One run per row, not one change per byte.
  EXPECT_EQ(screen.replay.writes, 2);
}

TEST(ScreenModel, ScrollingMovesTheTextViewAndLeavesRow25Alone) {
  for (bool labels : {false, true}) {
    Screen screen;
    if (labels) screen.model.ToggleKeyLabels();
    for (int line = 1; line <= 24; ++line) {
      screen.model.WriteRun("line " + std::to_string(line));
      if (line < 24) screen.model.Write('\r');
    }
    EXPECT_EQ(screen.replay.scrolls, 0);
    screen.model.Write('\r');
    EXPECT_EQ(screen.replay.scrolls, 1);
    EXPECT_EQ(Row(screen.model, 1), "line 2");
    EXPECT_EQ(Row(screen.model, 23), "line 24");
    EXPECT_EQ(Row(screen.model, 24), "");
    EXPECT_EQ(screen.model.RowBytes(25),
              labels ? ScreenModel::KeyLabelRow(80) : std::string(80, ' '));
    EXPECT_EQ(screen.model.Cursor(), (CursorPosition{24, 1}));
    for (int row = 1; row <= 25; ++row) {
      // The replay only knows what it was told, so a row that differs here means that a change was
      // made without a matching notification.
      EXPECT_EQ(screen.replay.RowBytes(row), screen.model.RowBytes(row)) << row;
    }
  }
}

TEST(ScreenModel, WrapOnTheLastTextRowScrolls) {
  Screen screen;
  // The a fills column 80 and leaves a pending wrap. Only the b carries it out, which moves the a
  // up to row 23 and puts the b at the start of row 24.
  screen.model.SetCursor({24, 80});
  screen.model.WriteRun("ab");
  EXPECT_EQ(screen.replay.scrolls, 1);
  EXPECT_EQ(Row(screen.model, 23), std::string(79, ' ') + "a");
  EXPECT_EQ(Row(screen.model, 24), "b");
  EXPECT_EQ(Row(screen.model, 25), "");
}

TEST(ScreenModel, ClearBlanksTheTextViewAndRedrawsTheLabelRow) {
  // Clear and the byte 12 have to give the same result, so both go through the same checks.
  for (const std::string clear : {"clear", "byte 12"}) {
    Screen screen;
    screen.model.ToggleKeyLabels();
    screen.model.WriteRun("some text\rmore text");
    if (clear == "clear") {
      screen.model.Clear();
    } else {
      screen.model.Write(12);
    }
    for (int row = 1; row <= 24; ++row)
      EXPECT_EQ(Row(screen.model, row), "") << clear;
    EXPECT_EQ(screen.model.RowBytes(25), ScreenModel::KeyLabelRow(80)) << clear;
    EXPECT_EQ(screen.model.Cursor(), (CursorPosition{1, 1})) << clear;
    EXPECT_EQ(screen.replay.RowBytes(25), ScreenModel::KeyLabelRow(80))
        << clear;
  }
}

TEST(ScreenModel, KeyLabelRowShowsTheKeyNumbers) {
  // Each label takes eight columns, so label n starts at column 8(n - 1) + 1, the tenth at 73. A
  // width of 40 holds five labels; beyond 80 there is no eleventh, only blanks.
  EXPECT_EQ(ScreenModel::KeyLabelRow(80),
            "1       2       3       4       5       6       7       8       "
            "9       10      ");
  EXPECT_EQ(ScreenModel::KeyLabelRow(40),
            "1       2       3       4       5       ");
  EXPECT_EQ(ScreenModel::KeyLabelRow(84),
            ScreenModel::KeyLabelRow(80) + "    ");
}

TEST(ScreenModel, ToggleKeyLabelsDrawsAndBlanksRow25AndKeepsTheCursor) {
  Screen screen;
  screen.model.WriteRun("abc");
  screen.model.ToggleKeyLabels();
  EXPECT_TRUE(screen.model.KeyLabelsOn());
  EXPECT_EQ(screen.model.RowBytes(25), ScreenModel::KeyLabelRow(80));
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{1, 4}));
  screen.model.ToggleKeyLabels();
  EXPECT_FALSE(screen.model.KeyLabelsOn());
  EXPECT_EQ(Row(screen.model, 25), "");
  EXPECT_EQ(screen.replay.RowBytes(25), std::string(80, ' '));
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{1, 4}));
}

TEST(ScreenModel, BellOnlyRings) {
  Screen screen;
  // The bell takes no cell, so a and b stand side by side.
  screen.model.WriteRun("a\ab");
  EXPECT_EQ(screen.replay.bells, 1);
  EXPECT_EQ(Row(screen.model, 1), "ab");
}

TEST(ScreenModel, SetCursorKeepsToTheTextView) {
  // Rows are held to 1 to 24 and columns to 1 to 81: row 25 belongs to the labels, while column 81
  // is allowed because it is the pending wrap.
  const std::pair<CursorPosition, CursorPosition> cases[] = {
      {{0, 0}, {1, 1}},     {{25, 5}, {24, 5}},  {{99, 99}, {24, 81}},
      {{12, 81}, {12, 81}}, {{-3, 82}, {1, 81}},
  };
  for (const auto& [asked, got] : cases) {
    Screen screen;
    screen.model.SetCursor(asked);
    EXPECT_EQ(screen.model.Cursor(), got);
  }
}

TEST(ScreenModel, CompleteWrapTakesOnlyAPendingWrap) {
  Screen screen;
  screen.model.SetCursor({5, 40});
  screen.model.CompleteWrap();
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{5, 40}));
  screen.model.SetCursor({5, 81});
  screen.model.CompleteWrap();
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{6, 1}));
  // On the last text row the wrap cannot move down, so it scrolls instead. The wrap from row 5 did
  // not, which leaves the count at one.
  screen.model.SetCursor({24, 81});
  screen.model.CompleteWrap();
  EXPECT_EQ(screen.model.Cursor(), (CursorPosition{24, 1}));
  EXPECT_EQ(screen.replay.scrolls, 1);
}

// The system's console output, as the run-time report is written.
TEST(ScreenModel, SystemOutputReturnsAndFeedsSeparately) {
  Screen screen;
  // Here LF moves down and keeps the column, so cd lands in columns 3 and 4 of row 2. CR goes back
  // to column 1 of that same row, where X is written. WriteRun would take each of the two as a
  // whole new line.
  screen.model.WriteAsSystem("ab\ncd\rX");
  EXPECT_EQ(Row(screen.model, 1), "ab");
  EXPECT_EQ(Row(screen.model, 2), "X cd");
  // A full row, then CR LF: one row change, as on the screen.
  Screen full;
  full.model.WriteAsSystem(std::string(80, 'x') + "\r\nM");
  EXPECT_EQ(Row(full.model, 2), "M");
  // LF on row 24 scrolls the text view, never row 25.
  Screen bottom;
  bottom.model.ToggleKeyLabels();
  // Column 5 must survive the LF although the text view scrolls under the cursor.
  bottom.model.SetCursor({24, 5});
  bottom.model.WriteAsSystem("\n\a");
  EXPECT_EQ(bottom.replay.bells, 1);
  EXPECT_EQ(bottom.model.Cursor(), (CursorPosition{24, 5}));
  EXPECT_EQ(bottom.replay.scrolls, 1);
  EXPECT_EQ(bottom.model.RowBytes(25), ScreenModel::KeyLabelRow(80));
}

// A model that keeps no cells (a console whose view keeps them) still
// tells every byte it writes, so that its follower sees the same screen;
// its own cells all read as blanks.
TEST(ScreenModel, AModelWithoutCellsTellsEveryByteItWrites) {
  Screen kept;
  // The replay has to take the bytes as told: read back from this model, every cell would be a
  // blank.
  ChangeReplay replay(80, 25, true);
  ScreenModel bare(80, 25, &replay, false);
  replay.Bind(&bare);
  // Both models get the same script, which passes through a tab, a wrapped row, scrolling, the
  // label row, system output and a clear.
  for (ScreenModel* model : {&kept.model, &bare}) {
    model->WriteRun("first\tsecond\r" + std::string(100, 'w'));
    for (int line = 0; line < 30; ++line) model->WriteRun("\rline");
    model->ToggleKeyLabels();
    model->WriteAsSystem("\r\nreport\r\n");
    model->Write(12);
    model->WriteRun("after the clear");
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(replay.RowBytes(row), kept.model.RowBytes(row)) << row;
    EXPECT_EQ(bare.RowBytes(row), std::string(80, ' ')) << row;
  }
  // The cursor does not depend on kept cells, so it has to agree as well.
  EXPECT_EQ(bare.Cursor(), kept.model.Cursor());
}

}  // namespace
