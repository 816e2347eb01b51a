// The console's screen view over a fake of the screen buffer: the drawing
// goes out at Flush, the changed rows in one call, split only at the limit
// of cells per call; a refused call is tried once more row by row.
#include "host/windows/console_screen_view.h"

#include <gtest/gtest.h>

#include <string>

#include "host_windows/fake_console_screen_buffer.h"

namespace {

// An 80x25 window at cell (2, 100) of a larger buffer.
FakeConsoleScreenBuffer Console80x25() {
  return FakeConsoleScreenBuffer(100, 200, ConsoleWindow{2, 100, 80, 25});
}

TEST(ConsoleScreenView, DrawingGoesOutAtFlushAsOneWriteOfTheChangedRows) {
  FakeConsoleScreenBuffer buffer = Console80x25();
  ConsoleScreenView view(buffer);
  ASSERT_TRUE(view.Ready());
  EXPECT_EQ(view.Width(), 80);
  EXPECT_EQ(view.Height(), 25);
  view.PutCells(3, 5, "abc");
  view.PutCells(5, 1, "x");
  view.PlaceCursor(5, 2);
  EXPECT_TRUE(buffer.writes.empty()) << "nothing before Flush";
  view.Flush();
  ASSERT_EQ(buffer.writes.size(), 1u);
  const FakeConsoleScreenBuffer::Write& write = buffer.writes[0];
  EXPECT_EQ(write.columns, 80);
  EXPECT_EQ(write.rows, 3) << "rows 3 to 5";
  EXPECT_EQ(write.left, 2);
  EXPECT_EQ(write.top, 102);
  EXPECT_EQ(buffer.Text(2 + 4, 102, 4), "abc ");
  EXPECT_EQ(buffer.Text(2, 104, 2), "x ");
  EXPECT_EQ(buffer.Text(0, 102, 2), "..") << "what lies beside stays";
  EXPECT_EQ(buffer.cursorX, 3);
  EXPECT_EQ(buffer.cursorY, 104);
  EXPECT_EQ(buffer.cursorPlacements, 1);
  // Nothing changed, the cursor where it was: no call at all.
  view.Flush();
  EXPECT_EQ(buffer.writes.size(), 1u);
  EXPECT_EQ(buffer.cursorPlacements, 1);
  EXPECT_EQ(buffer.cursorSettings, 1) << "the shape once";
}

TEST(ConsoleScreenView, NoCallCarriesMoreThanTheLimitOfCells) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<int> cellsPerWrite;
  };
  const Case cases[] = {
      {"80x25 in one", 80, 25, {2000}},
      {"200x60: 40 rows and 20", 200, 60, {8000, 4000}},
      {"100x80: exactly 80 rows", 100, 80, {8000}},
      {"a row wider than the limit, piece by piece",
       9000,
       2,
       {8000, 1000, 8000, 1000}},
  };
  for (const Case& c : cases) {
    FakeConsoleScreenBuffer buffer(c.width, c.height,
                                   ConsoleWindow{0, 0, c.width, c.height});
    ConsoleScreenView view(buffer);
    view.BlankRows(1, c.height);
    view.PutCells(c.height, c.width, "z");
    view.Flush();
    std::vector<int> cells;
    for (const auto& write : buffer.writes) {
      cells.push_back(write.columns * write.rows);
    }
    EXPECT_EQ(cells, c.cellsPerWrite) << c.what;
    EXPECT_EQ(buffer.Text(c.width - 1, c.height - 1, 1), "z") << c.what;
  }
}

TEST(ConsoleScreenView, ARefusedWriteIsTriedOnceMoreRowByRow) {
  FakeConsoleScreenBuffer buffer = Console80x25();
  buffer.mostRows = 1;  // as a console that takes one row at a time
  ConsoleScreenView view(buffer);
  view.PutCells(2, 1, "two");
  view.PutCells(4, 1, "four");
  view.Flush();
  ASSERT_EQ(buffer.writes.size(), 4u);
  EXPECT_FALSE(buffer.writes[0].done);
  EXPECT_EQ(buffer.writes[0].rows, 3);
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(buffer.writes[i].done);
  EXPECT_EQ(buffer.Text(2, 101, 3), "two");
  EXPECT_EQ(buffer.Text(2, 103, 4), "four");

  // What the console still refuses is left: one more try of each row and
  // nothing else; the next Flush writes only what changed since.
  buffer.writes.clear();
  buffer.refuseAll = true;
  view.BlankRows(1, 3);
  view.Flush();
  EXPECT_EQ(buffer.writes.size(), 4u);
  buffer.writes.clear();
  buffer.refuseAll = false;
  view.PutCells(10, 1, "ten");
  view.Flush();
  ASSERT_EQ(buffer.writes.size(), 1u);
  EXPECT_EQ(buffer.writes[0].rows, 1);
}

// The start cursor's size back, shown even where it was hidden at start.
TEST(ConsoleScreenView, TheCursorShapeAndTheStartCursorBack) {
  FakeConsoleScreenBuffer buffer = Console80x25();
  buffer.cursor = ConsoleCursor{40, false};
  ConsoleScreenView view(buffer);
  view.SetCursorShape(CursorShape::Underline);
  view.Flush();
  EXPECT_TRUE(buffer.cursor.visible);
  EXPECT_EQ(buffer.cursor.size, 12u);
  view.SetCursorShape(CursorShape::Hidden);
  view.Flush();
  EXPECT_FALSE(buffer.cursor.visible);
  view.Restore();
  EXPECT_EQ(buffer.cursor.size, 40u);
  EXPECT_TRUE(buffer.cursor.visible);
}

}  // namespace
