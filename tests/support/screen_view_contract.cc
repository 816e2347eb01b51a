/*
 * Checks a screen view by drawing through View() and reading the display back through Row() and
 * Rig(). Each test starts on the 80 by 25 rig from SetUp; Make replaces it where another size is
 * needed. Drawing is expected to reach the display only at Flush or Restore. TakeWrites also
 * resets its count, so tests call it once to discard the setup's writes before measuring their
 * own.
 */
#include "support/screen_view_contract.h"

#include <string>

#include "host/common/cp437.h"
#include "support/allocation_count.h"

namespace {

// How `bytes` show on the display.
std::u32string Symbols(std::string_view bytes) {
  std::u32string symbols;
  // Without the cast, a byte such as 0xdb would be negative where char is signed.
  for (char c : bytes) symbols += Cp437ToUnicode(static_cast<unsigned char>(c));
  return symbols;
}

TEST_P(ScreenViewContract, TheScreenIsTheDisplaysSize) {
  EXPECT_TRUE(View().HasDisplay());
  EXPECT_EQ(View().Width(), 80);
  EXPECT_EQ(View().Height(), 25);
  Make(132, 43);
  // The skip inside Make returns only from Make, and leaves no rig for View() to use.
  if (IsSkipped()) return;
  EXPECT_EQ(View().Width(), 132);
  EXPECT_EQ(View().Height(), 43);
}

TEST_P(ScreenViewContract, CellsShowTheirPcSymbolsOnceFlushedInOneWrite) {
  View().BlankRows(1, 25);
  View().Flush();
  Rig().TakeWrites();
  // The length is given because a NUL stands inside, and the literal is split because "\x7fB"
  // would read as one longer hex escape.
  const std::string bytes(
      "A\x01\xdb\x03\x80\0\x7f"
      "B",
      8);
  View().PutCells(3, 5, bytes);
  View().PutCells(25, 1, "1       2");
  View().PlaceCursor(3, 13);
  EXPECT_EQ(Rig().TakeWrites(), 0) << "nothing before the flush";
  EXPECT_EQ(Row(3), U"");
  View().Flush();
  EXPECT_EQ(Rig().TakeWrites(), 1);
  // Column 5 leaves four blanks before the text; byte 5 is the NUL, so the symbols resume at byte
  // 6.
  EXPECT_EQ(Row(3), U"    " + Symbols(bytes.substr(0, 5)) + U" " +
                        Symbols(bytes.substr(6)))
      << "byte 0 shows as a blank";
  EXPECT_EQ(Row(25), U"1       2");
  EXPECT_EQ(Rig().Cursor(), (std::pair{3, 13}));
  // Nothing new: nothing goes out.
  View().PlaceCursor(3, 13);
  View().Flush();
  EXPECT_EQ(Rig().TakeWrites(), 0);
  // The last column is drawn without moving the display on.
  View().PutCells(24, 71, "0123456789");
  View().PlaceCursor(24, 80);
  View().Flush();
  EXPECT_EQ(Row(24), std::u32string(70, U' ') + U"0123456789");
  EXPECT_EQ(Row(25), U"1       2");
  EXPECT_EQ(Rig().Cursor(), (std::pair{24, 80}));
}

TEST_P(ScreenViewContract, AScrollMovesTheTextViewAndLeavesTheLastRow) {
  View().BlankRows(1, 25);
  View().PutCells(25, 1, "1       2");
  for (int row = 1; row <= 24; ++row)
    View().PutCells(row, 1, "row " + std::to_string(row));
  View().Flush();
  Rig().TakeWrites();
  // Two scrolls before one flush must add up: row 3 lands on row 1 and row 24 on row 22, while
  // rows 23 and 24 come up blank until "new" is put in the latter.
  View().ScrollTextView();
  View().ScrollTextView();
  View().PutCells(24, 1, "new");
  View().PlaceCursor(24, 4);
  View().Flush();
  EXPECT_EQ(Rig().TakeWrites(), 1);
  EXPECT_EQ(Row(1), U"row 3");
  EXPECT_EQ(Row(22), U"row 24");
  EXPECT_EQ(Row(23), U"");
  EXPECT_EQ(Row(24), U"new");
  EXPECT_EQ(Row(25), U"1       2");
  EXPECT_EQ(Rig().Cursor(), (std::pair{24, 4}));
}

TEST_P(ScreenViewContract, BlankRowsBlankWholeRowsAndNoOthers) {
  for (int row = 1; row <= 25; ++row) View().PutCells(row, 1, "text");
  View().BlankRows(24, 25);
  View().BlankRows(2, 2);
  View().Flush();
  EXPECT_EQ(Row(1), U"text");
  EXPECT_EQ(Row(2), U"");
  EXPECT_EQ(Row(23), U"text");
  EXPECT_EQ(Row(24), U"");
  EXPECT_EQ(Row(25), U"");
  View().BlankRows(1, 25);
  View().Flush();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), U"") << row;
}

// A caller that is off by a row or a column must not write outside the
// screen's cells (the views keep them in one array): what falls outside is
// dropped, what lies inside is drawn.
TEST_P(ScreenViewContract, NothingIsDrawnOffTheScreen) {
  for (int row = 1; row <= 25; ++row) View().PutCells(row, 1, "text");
  View().Flush();
  View().PutCells(0, 1, "above");
  View().PutCells(26, 1, "below");
  View().PutCells(-5, 1, "far above");
  // A run that starts left of column 1 is dropped whole, not clipped: row 3 must stay "text"
  // rather than take "eft" from column 1.
  View().PutCells(3, 0, "left");
  View().PutCells(4, 81, "right");
  // Columns 78 to 80 take "ABC". With "text" in columns 1 to 4, that leaves 73 blanks between, and
  // "DEF" must not run on into row 6.
  View().PutCells(5, 78, "ABCDEF");
  // Ranges partly outside are clipped, here to rows 1 and 2 and next to rows 24 and 25; the two
  // after that lie wholly outside and blank nothing.
  View().BlankRows(-3, 2);
  View().BlankRows(24, 40);
  View().BlankRows(30, 40);
  View().BlankRows(-9, 0);
  View().Flush();
  EXPECT_EQ(Row(1), U"");
  EXPECT_EQ(Row(2), U"");
  EXPECT_EQ(Row(3), U"text");
  EXPECT_EQ(Row(4), U"text");
  EXPECT_EQ(Row(5), U"text" + std::u32string(73, U' ') + U"ABC");
  EXPECT_EQ(Row(6), U"text") << "a run is cut at the last column";
  EXPECT_EQ(Row(23), U"text");
  EXPECT_EQ(Row(24), U"");
  EXPECT_EQ(Row(25), U"");
}

TEST_P(ScreenViewContract, TheCursorShowsInItsShapeOrNotAtAll) {
  for (CursorShape shape :
       {CursorShape::Underline, CursorShape::Block, CursorShape::Hidden}) {
    View().SetCursorShape(shape);
    // No cell changes here, so a flush must pass on a new shape even with nothing to draw.
    View().Flush();
    EXPECT_EQ(Rig().Shape(), shape) << static_cast<int>(shape);
  }
}

// After a failure's report the display is the user's again, as it stands.
TEST_P(ScreenViewContract, TheEndFlushesAndShowsTheCursorWhereItStands) {
  View().SetCursorShape(CursorShape::Hidden);
  View().PutCells(23, 1, "last line");
  View().PlaceCursor(24, 1);
  // No Flush comes first: Restore has to send the pending text and cursor place itself, and undo
  // the hidden shape.
  View().Restore();
  EXPECT_EQ(Row(23), U"last line");
  EXPECT_EQ(Rig().Cursor(), (std::pair{24, 1}));
  EXPECT_NE(Rig().Shape(), CursorShape::Hidden);
}

// A failure's report and the key prompt are drawn when no memory may be
// left.
TEST_P(ScreenViewContract, DrawingTakesNoMemory) {
  const std::size_t before = AllocationsSoFar();
  View().BlankRows(1, 25);
  View().PutCells(24, 1, "Press any key to return to system");
  View().ScrollTextView();
  View().BlankRows(25, 25);
  View().SetCursorShape(CursorShape::Underline);
  View().PlaceCursor(24, 1);
  View().Flush();
  View().Restore();
  // Taken before the checks, since Row() builds a string and would add to the count.
  const std::size_t allocations = AllocationsSoFar() - before;
  EXPECT_EQ(allocations, 0u);
  // Drawn on row 24, the prompt was moved up one row by the scroll.
  EXPECT_EQ(Row(23), U"Press any key to return to system");
}

TEST_P(ScreenViewContract, AWholeLargeScreenGoesOutInTheFewestWrites) {
  constexpr int Width = 200, Height = 60;
  Make(Width, Height);
  if (IsSkipped()) return;
  View().BlankRows(1, Height);
  for (int row = 1; row <= Height; ++row)
    View().PutCells(row, 1, std::string(Width, '\xdb'));
  View().Flush();
  const int limit = Rig().MostCellsPerWrite();
  const int cells = Width * Height;
  // Rounds up, so a partly filled last write counts: 12000 cells at a limit of 5000 would need 3.
  // A limit of 0 means one write, and must not reach the division.
  EXPECT_EQ(Rig().TakeWrites(), limit == 0 ? 1 : (cells + limit - 1) / limit);
  for (int row : {1, Height}) {
    EXPECT_EQ(Row(row, Width), std::u32string(Width, Cp437ToUnicode(0xdb)))
        << row;
  }
}

}  // namespace
