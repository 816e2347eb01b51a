// A window resized while the program runs, on a pseudo-terminal read back
// through a terminal emulator. The screen keeps the size found at start;
// a smaller window shows the part around the cursor, never anything outside
// itself, and once large enough again the whole screen as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

// What the emulator shows: its rows (ASCII here) and the cursor.
struct Shot {
  std::vector<std::string> rows;
  int cursorRow = 1, cursorColumn = 1;
  bool operator==(const Shot&) const = default;
};

std::string Describe(const Shot& shot) {
  std::ostringstream text;
  text << "cursor " << shot.cursorRow << "," << shot.cursorColumn << "\n";
  for (std::size_t i = 0; i < shot.rows.size(); ++i) {
    text << (i + 1) << "\t|" << shot.rows[i] << "|\n";
  }
  return text.str();
}

// The report's location differs between runs: its digits become '#'.
std::string MaskAddress(std::string row) {
  const std::string at = "at address ";
  std::size_t pos = row.find(at);
  if (pos == std::string::npos) return row;
  for (std::size_t i = pos + at.size(); i < row.size(); ++i) {
    if (row[i] == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(row[i]))) break;
    row[i] = '#';
  }
  return row;
}

Shot ShotOf(const PtyScreen& screen) {
  Shot shot;
  for (const std::string& row : screen.Rows())
    shot.rows.push_back(MaskAddress(row));
  shot.cursorRow = screen.CursorRow();
  shot.cursorColumn = screen.CursorColumn();
  return shot;
}

// What a window of rows x columns shows of the whole screen `full`: the
// rows ending with the cursor's (or from row 1 while the cursor is above
// the window's last row), the columns ending with the cursor's likewise.
Shot WindowOf(const Shot& full, int rows, int columns) {
  const int height = static_cast<int>(full.rows.size());
  const int top = rows >= height ? 1 : std::max(1, full.cursorRow - rows + 1);
  const int left = std::max(1, full.cursorColumn - columns + 1);
  Shot window;
  for (int row = top; row < top + std::min(rows, height); ++row) {
    std::string text = full.rows[static_cast<std::size_t>(row - 1)];
    text = text.size() >= static_cast<std::size_t>(left)
               ? text.substr(static_cast<std::size_t>(left - 1),
                             static_cast<std::size_t>(columns))
               : "";
    text.erase(text.find_last_not_of(' ') + 1);
    window.rows.push_back(text);
  }
  while (static_cast<int>(window.rows.size()) < rows) window.rows.push_back("");
  window.cursorRow = full.cursorRow - top + 1;
  window.cursorColumn = full.cursorColumn - left + 1;
  return window;
}

// The whole screen of `height` rows after the run wrote `lines` one below
// the other from row 1: the text view (rows 1..height-1) shows the last of
// them, the cursor stands after the last, the label row is blank.
Shot ScreenOf(const std::vector<std::string>& lines, int height) {
  Shot shot;
  const std::size_t shown =
      std::min(lines.size(), static_cast<std::size_t>(height - 1));
  shot.rows.assign(lines.end() - static_cast<std::ptrdiff_t>(shown),
                   lines.end());
  shot.cursorRow = static_cast<int>(shot.rows.size());
  shot.cursorColumn = static_cast<int>(shot.rows.back().size()) + 1;
  shot.rows.resize(static_cast<std::size_t>(height));
  return shot;
}

// Waits until the emulator shows `expected`; the shots as the failure.
::testing::AssertionResult Shows(PtyScreen& screen, const Shot& expected,
                                 int timeoutMs = 5000) {
  if (screen.WaitFor([&] { return ShotOf(screen) == expected; }, timeoutMs)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "expected:\n"
                                       << Describe(expected) << "shown:\n"
                                       << Describe(ShotOf(screen));
}

// The first place where `bytes` draw outside a window of rows x columns:
// a cursor address or a scrolling region beyond it, or a run of symbols
// that would pass its last column. "" when there is none.
std::string OutsideTheWindow(const std::string& bytes, int rows, int columns) {
  int column = 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
        ++end;
      if (end >= bytes.size()) break;
      const std::string parameters = bytes.substr(i + 2, end - i - 2);
      const char final = bytes[end];
      int first = 0, second = 0;
      const int count =
          std::sscanf(parameters.c_str(), "%d;%d", &first, &second);
      if (final == 'H' && count == 2) {
        if (first > rows || second > columns) return "address " + parameters;
        column = second;
      } else if (final == 'r' && count == 2 && second > rows) {
        return "region " + parameters;
      }
      i = end;
      continue;
    }
    if (b == 0x1b) {
      ++i;  // ESC 7, ESC 8
      continue;
    }
    if (b == '\r') column = 1;
    if (b < 0x20 || (b & 0xc0) == 0x80) continue;  // controls, UTF-8 tails
    if (column > columns) {
      return "a symbol in column " + std::to_string(column) + " at byte " +
             std::to_string(i);
    }
    ++column;
  }
  return "";
}

// What the program sent from its first drawing after `mark` that starts
// with a cleared window (the redraw that answers the resize).
std::string SentAfterTheRedraw(const PtyScreen& screen, std::size_t mark) {
  std::size_t redraw = screen.Output().find("\x1b[2J", mark);
  return redraw == std::string::npos ? "" : screen.Output().substr(redraw);
}

std::string EntryName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "E%04d", i);
  return name;
}

// A list of `entries` resources, ended inside one more entry: after the
// last progress line the run fails and the key prompt waits.
void WriteRun(const TempDir& dir, int entries, int size) {
  dir.Write("GAME.WAD", PatternBytes(100000));
  std::string list;
  for (int i = 0; i < entries; ++i) {
    list += EntryName(i) + "," + std::to_string(i * 7) + "," +
            std::to_string(size) + "\r\n";
  }
  list += "LAST,0";
  dir.Write("LIST.TXT", list);
}

// Every line the run writes, prompts to key prompt.
std::vector<std::string> LinesOfTheRun(int entries) {
  std::vector<std::string> lines = {
      WadPrompt + "GAME.WAD", ListPrompt + "LIST.TXT", ExtensionPrompt + "RAW"};
  for (int i = 0; i < entries; ++i)
    lines.push_back("Extracting " + EntryName(i) + ".RAW");
  lines.insert(
      lines.end(),
      {"", "Input past end of file in module MORBEKAN at address ####:####", "",
       "Press any key to return to system"});
  return lines;
}

bool AtQuestion(PtyScreen& screen, const std::string& prompt) {
  return screen.WaitFor([&] {
    const std::string row = screen.Row(screen.CursorRow());
    return row.size() >= prompt.size() &&
           row.compare(row.size() - prompt.size(), prompt.size(), prompt) ==
               0 &&
           screen.CursorColumn() == static_cast<int>(row.size()) + 1;
  });
}

PtyOptions SizeOf(int rows, int columns) {
  PtyOptions options;
  options.rows = rows;
  options.columns = columns;
  return options;
}

// 80x25 to 40x10 at the first question: the window shows the prompt's last
// 39 columns and the cursor after them; what is typed next shows where the
// cursor is, and the window follows it.
TEST(Resize, AWindowShrunkAtTheFirstQuestionShowsThePartAroundTheCursor) {
  TempDir dir;
  WriteRun(dir, 2, 10);
  PtyScreen screen(dir.path(), SizeOf(25, 80));
  ASSERT_TRUE(AtQuestion(screen, WadPrompt));
  Shot full = ShotOf(screen);
  const std::size_t mark = screen.Output().size();

  screen.Resize(10, 40);
  ASSERT_TRUE(Shows(screen, WindowOf(full, 10, 40)));
  EXPECT_EQ(screen.Row(1), "e Name of the WAD file to extract from:");
  EXPECT_EQ(screen.CursorColumn(), 40);

  screen.Type("GAME.WAD");
  full.rows[0] += "GAME.WAD";
  full.cursorColumn += 8;
  ASSERT_TRUE(Shows(screen, WindowOf(full, 10, 40)));
  EXPECT_EQ(screen.Row(1), "f the WAD file to extract from:GAME.WAD");
  EXPECT_EQ(OutsideTheWindow(SentAfterTheRedraw(screen, mark), 10, 40), "");

  screen.Resize(25, 80);
  ASSERT_TRUE(Shows(screen, full));

  screen.Type("\r");
  ASSERT_TRUE(AnswerPrompts(screen, {}));
  ASSERT_TRUE(AtQuestion(screen, ListPrompt));
  screen.Type("LIST.TXT\rRAW\r");
  ASSERT_TRUE(screen.WaitFor([&] { return AtKeyPrompt(screen); }));
  EXPECT_TRUE(Shows(screen, ScreenOf(LinesOfTheRun(2), 25)));
  EXPECT_EQ(AnswerKeyPrompt(screen), 255);
  EXPECT_EQ(dir.Read("E0001.RAW"), PatternBytes(100000).substr(7, 10));
}

// The progress lines run in a window smaller than the screen: the window
// shows the rows that end with the cursor's, every line in its turn, and
// the screen grown back shows every row the run wrote.
TEST(Resize, ProgressLinesInAShrunkWindowAndTheWholeScreenWhenItGrowsBack) {
  struct Case {
    int rows, columns;  // at start
    int smallRows, smallColumns;
  };
  const Case cases[] = {
      {40, 120, 25, 80},
      {25, 80, 20, 60},
  };
  constexpr int Entries = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                 " to " + std::to_string(c.smallColumns) + "x" +
                 std::to_string(c.smallRows));
    TempDir dir;
    WriteRun(dir, Entries, 10);
    PtyScreen screen(dir.path(), SizeOf(c.rows, c.columns));
    ASSERT_TRUE(AnswerPrompts(screen, {"GAME.WAD", "LIST.TXT"}));
    ASSERT_TRUE(AtQuestion(screen, ExtensionPrompt));
    const Shot atTheQuestion = ShotOf(screen);
    const std::size_t mark = screen.Output().size();
    screen.Resize(c.smallRows, c.smallColumns);
    ASSERT_TRUE(
        Shows(screen, WindowOf(atTheQuestion, c.smallRows, c.smallColumns)));
    screen.Type("RAW\r");
    ASSERT_TRUE(screen.WaitFor([&] { return AtKeyPrompt(screen); }));

    const Shot full = ScreenOf(LinesOfTheRun(Entries), c.rows);
    EXPECT_TRUE(Shows(screen, WindowOf(full, c.smallRows, c.smallColumns)));
    EXPECT_EQ(OutsideTheWindow(screen.Output().substr(mark), c.smallRows,
                               c.smallColumns),
              "");
    screen.Resize(c.rows, c.columns);
    EXPECT_TRUE(Shows(screen, full));
    EXPECT_EQ(AnswerKeyPrompt(screen), 255);
  }
}

// A resize while resources are extracted is answered at once, not only at
// the next key wait; the run goes on to its end in the smaller window.
TEST(Resize, AResizeDuringALongExtractionIsDrawnAtOnce) {
  TempDir dir;
  constexpr int Entries = 1500;
  WriteRun(dir, Entries, 20000);
  PtyScreen screen(dir.path(), SizeOf(25, 80));
  ASSERT_TRUE(AnswerPrompts(screen, {"GAME.WAD", "LIST.TXT", "RAW"}));
  ASSERT_TRUE(screen.WaitFor([&] { return dir.Exists(EntryName(40) + ".RAW"); },
                             20000));
  const std::size_t mark = screen.Output().size();
  screen.Resize(20, 60);
  // The cursor stands on the screen's row 24: the window's last row, with
  // the latest progress line above it.
  ASSERT_TRUE(screen.WaitFor([&] {
    return screen.CursorRow() == 20 && screen.CursorColumn() == 1 &&
           screen.Row(19).rfind("Extracting E", 0) == 0 &&
           screen.Row(20).empty();
  }));
  ASSERT_TRUE(screen.WaitFor([&] { return AtKeyPrompt(screen); }, 60000));
  // The redraw came while the extraction went on: progress lines follow it.
  const std::string& sent = screen.Output();
  const std::size_t redraw = sent.find("\x1b[2J", mark);
  ASSERT_NE(redraw, std::string::npos);
  EXPECT_LT(sent.find("Extracting E", redraw),
            sent.find("Press any key", redraw));
  const Shot full = ScreenOf(LinesOfTheRun(Entries), 25);
  EXPECT_TRUE(Shows(screen, WindowOf(full, 20, 60)));
  EXPECT_EQ(OutsideTheWindow(SentAfterTheRedraw(screen, mark), 20, 60), "");
  screen.Resize(25, 80);
  EXPECT_TRUE(Shows(screen, full));
  EXPECT_EQ(AnswerKeyPrompt(screen), 255);
}

}  // namespace
