// The console on a 25x80 screen and on redirected standard output.
#include "console/console_output.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/fake_host.h"

namespace {

// The console the test acts on.
std::optional<Console> screen;

// Standard output and the display share one log, so their order shows.
struct Log {
  // Each entry ends in '|': "out:" and the bytes for one write to standard output, "screen" for
  // one flush that carried something.
  std::string text;
};

// Logs one entry per WriteOutput call and then hands the bytes on, so the fake still collects them
// in its output.
class LoggedStreams : public FakeStreams {
 public:
  explicit LoggedStreams(Log& log) : log_(log) {}
  bool WriteOutput(std::string_view bytes) override {
    log_.text += "out:";
    log_.text += bytes;
    log_.text += '|';
    return FakeStreams::WriteOutput(bytes);
  }

 private:
  Log& log_;
};

// A display that keeps its cells and counts the writes it would make.
class RecordingView : public ScreenView {
 public:
  explicit RecordingView(Log& log) : log_(log) {}
  bool display = true;
  bool HasDisplay() override { return display; }
  int Width() override { return 80; }
  int Height() override { return 25; }
  void PutCells(int row, int column, std::string_view bytes) override {
    // Rows and columns count from 1. As many bytes are replaced as are put, so a row stays 80
    // bytes long as long as the run ends within it.
    rows[row - 1].replace(static_cast<std::size_t>(column - 1), bytes.size(),
                          bytes);
    held = true;
  }
  void BlankRows(int first, int last) override {
    for (int row = first; row <= last; ++row)
      rows[row - 1] = std::string(80, ' ');
    held = true;
  }
  void ScrollTextView() override {
    rows.erase(rows.begin());
    // With row 1 erased, the label row has moved up to index 23. Inserting the blank row there
    // makes it row 24 and pushes the label row back to 25, unchanged.
    rows.insert(rows.begin() + 23, std::string(80, ' '));
    held = true;
  }
  // A cursor move does not set held, so a flush that follows nothing but cursor moves is not
  // counted as a write.
  void PlaceCursor(int row, int column) override { cursor = {row, column}; }
  void SetCursorShape(CursorShape s) override {
    shape = s;
    held = true;
  }
  void Flush() override {
    if (held) {
      ++writes;
      log_.text += "screen|";
    }
    held = false;
  }
  void Restore() override {
    Flush();
    restored = true;
  }
  std::string Row(int row) const {
    std::string text = rows[row - 1];
    // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased
    // and the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::vector<std::string> rows =
      std::vector<std::string>(25, std::string(80, ' '));
  CursorPosition cursor;
  CursorShape shape = CursorShape::Underline;
  int writes = 0;  // flushes that carried something
  bool restored = false;

 private:
  // Set by each change of cells or of the cursor's shape and reset by Flush, which counts and logs
  // a write only while it is set.
  bool held = false;
  Log& log_;
};

// The log is declared first because the streams and the view keep references to it. The alias
// after the fixture names the test suite; screen is declared before it and so still means the
// class under test.
struct ConsoleTest : ::testing::Test {
  Log log;
  LoggedStreams streams{log};
  RecordingView view{log};

  void Start(bool outputIsConsole, bool inputIsConsole = true) {
    streams.outputIsConsole = outputIsConsole;
    streams.inputIsConsole = inputIsConsole;
    screen.emplace(streams, view);
    screen->ClearScreen();
    // The log and the write count are reset after the clear, so a test sees only its own writes.
    // The collected standard output is not reset here: a test that starts more than once and
    // compares it has to clear it itself.
    log.text.clear();
    view.writes = 0;
  }
};

using Console = ConsoleTest;

TEST_F(Console, ProgressLineFitsOrStartsOnTheNextRow) {
  struct Case {
    std::size_t nameLength;
    std::vector<std::string> rows;  // rows 1.. with the name written as N
    CursorPosition cursor;
  };
  // "Extracting " takes 11 columns. With 69 more the row is exactly full (11 + 69 = 80) and the
  // line end moves down one row only; 70 would need column 81, so the name starts on row 2. A name
  // of 150 fills row 2 and puts its other 70 bytes on row 3.
  const Case cases[] = {
      {9, {"Extracting NNNNNNNNN"}, {2, 1}},
      {69, {"Extracting " + std::string(69, 'N'), ""}, {2, 1}},
      {70, {"Extracting", std::string(70, 'N'), ""}, {3, 1}},
      {150, {"Extracting", std::string(80, 'N'), std::string(70, 'N')}, {4, 1}},
  };
  for (const Case& c : cases) {
    Start(true);
    screen->PrintText("Extracting ");
    screen->PrintTextLine(std::string(c.nameLength, 'N'));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(view.Row(static_cast<int>(i) + 1), c.rows[i]) << c.nameLength;
    }
    EXPECT_EQ(screen->GetCursor(), c.cursor) << c.nameLength;
    EXPECT_EQ(view.cursor, c.cursor) << c.nameLength;
    // One write to the display per call.
    EXPECT_EQ(view.writes, 2) << c.nameLength;
    EXPECT_EQ(streams.output, "") << c.nameLength;
  }
}

TEST_F(Console, RedirectedProgressLinesCarryTheExtraLineEnd) {
  struct Case {
    std::size_t nameLength;
    std::string transcript;
  };
  // The same limit holds without a screen: 11 + 70 = 81 puts a line end before the name, and the
  // blank after "Extracting" stays in the output.
  const Case cases[] = {
      {69, "Extracting " + std::string(69, 'N') + "\r\n"},
      {70, "Extracting \r\n" + std::string(70, 'N') + "\r\n"},
  };
  for (const Case& c : cases) {
    Start(false);
    streams.output.clear();
    screen->PrintText("Extracting ");
    screen->PrintTextLine(std::string(c.nameLength, 'N'));
    EXPECT_EQ(streams.output, c.transcript) << c.nameLength;
    EXPECT_EQ(view.Row(1), "") << c.nameLength;
  }
}

TEST_F(Console, FitRuleNeverLeavesAnEmptyRow) {
  Start(true);
  screen->WriteText(std::string(80, 'x'));  // pending wrap
  screen->PrintText("abc");
  EXPECT_EQ(view.Row(2), "abc");
  // The cursor is at column 4 of row 2, so the text starts on row 3. Its 300 bytes take three full
  // rows and 60 columns of row 6, which is why the next line end leads to row 7.
  screen->PrintText(std::string(300, 'y'));  // 256 or more: a new line first
  EXPECT_EQ(view.Row(2), "abc");
  EXPECT_EQ(view.Row(3), std::string(80, 'y'));
  screen->WriteLineEnd();
  screen->PrintText(std::string(300, 'z'));  // at column 1: nothing added
  EXPECT_EQ(view.Row(7), std::string(80, 'z'));
}

TEST_F(Console, RedirectedBytesGoOutOneWriteEach) {
  Start(false);
  streams.output.clear();
  streams.outputWrites = 0;
  screen->WriteText("a\tb\x0c\a\rc\nd");
  EXPECT_EQ(streams.output, "a\tb\x0c\a\r\nc\r\nd");
  // Nine bytes go in and eleven come out: CR and LF each become the pair CR LF, but a pair is
  // still one write.
  EXPECT_EQ(streams.outputWrites, 9);
  EXPECT_EQ(view.writes, 0);  // the screen is not touched
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{1, 1}));
}

TEST_F(Console, RedirectedColumnCounterDrivesTheFitRule) {
  Start(false);
  streams.output.clear();
  screen->WriteText(std::string(75, 'p'));
  screen->PrintText("12345");  // 75 + 5 = 80 fits
  screen->PrintText("6");      // column 81: a line end first
  screen->WriteLineEnd();
  screen->PrintText(std::string(80, 'q'));
  EXPECT_EQ(streams.output,
            std::string(75, 'p') + "12345\r\n6\r\n" + std::string(80, 'q'));
}

TEST_F(Console, ClearActsOnTheScreenEvenWhenRedirected) {
  Start(false);
  // Echoed characters put something on the screen although the output is redirected, so the clear
  // has something to remove.
  for (char c : std::string("typed")) screen->EchoChar(c);
  streams.output.clear();
  screen->ClearScreen();
  EXPECT_EQ(view.Row(1), "");
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{1, 1}));
  EXPECT_EQ(streams.output, "");
}

TEST_F(Console, EchoReachesTheScreenOnly) {
  Start(false);
  streams.output.clear();
  for (char c : std::string("GAME.WAD")) screen->EchoChar(c);
  screen->EchoChar(13);
  // An echoed 7 neither moves the cursor nor sends a bell to standard output, unlike Beep.
  screen->EchoChar(7);
  EXPECT_EQ(view.Row(1), "GAME.WAD");
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{2, 1}));
  EXPECT_EQ(streams.output, "");
}

TEST_F(Console, BeepWritesSevenToStandardOutputAfterWhatTheScreenHolds) {
  for (bool console : {true, false}) {
    Start(console);
    streams.output.clear();
    screen->Beep();
    EXPECT_EQ(streams.output, "\a");
    EXPECT_EQ(screen->GetCursor(), (CursorPosition{1, 1}));
  }
  Start(true);
  screen->PrintText("AB\aCD");
  // AB must be on the display before the bell goes out, so the text is flushed in two parts, one
  // on each side of the 7.
  EXPECT_EQ(log.text, "screen|out:\a|screen|");
  EXPECT_EQ(view.Row(1), "ABCD");
}

TEST_F(Console, BatchJoinsOperationsIntoOneWrite) {
  Start(true);
  {
    // The inner block matters: the single flush comes when the batch is destroyed, so the write
    // count is still 0 inside and 1 after it.
    ConsoleBatch batch(*screen);
    screen->SetCursor({5, 10});
    for (char c : std::string("abc")) screen->EchoChar(c);
    screen->ShowCursor(CursorShape::Block);
    screen->SetCursor({5, 11});
    EXPECT_EQ(view.writes, 0);
  }
  EXPECT_EQ(view.writes, 1);
  EXPECT_EQ(view.cursor, (CursorPosition{5, 11}));
  EXPECT_EQ(view.shape, CursorShape::Block);
}

TEST_F(Console, DisplayCursorStandsInColumn80InThePendingWrap) {
  Start(true);
  screen->WriteText(std::string(80, 'x'));
  // Column 81 stands for a full row whose wrap has not happened yet. The display has no such
  // column, so its cursor is placed in column 80.
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{1, 81}));
  EXPECT_EQ(view.cursor, (CursorPosition{1, 80}));
  screen->CompletePendingWrap();
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{2, 1}));
}

TEST_F(Console, ReportOnTheConsoleIsDrawnAsSystemOutput) {
  Start(true);
  screen->WriteText("Enter:abc");
  screen->WriteLineEnd();
  const int before = view.writes;
  // The cursor is at the start of row 2. The leading CR LF leaves that row empty, the text goes on
  // row 3 and the closing CR LF ends on row 4.
  screen->WriteReportText(
      "\r\nFile not found in module MORBEKAN at address 0A3C:00ED\r\n");
  EXPECT_EQ(view.Row(1), "Enter:abc");
  EXPECT_EQ(view.Row(2), "");
  EXPECT_EQ(view.Row(3),
            "File not found in module MORBEKAN at address 0A3C:00ED");
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{4, 1}));
  EXPECT_EQ(view.writes, before + 1);  // the whole report at once
  EXPECT_EQ(streams.output, "");
}

TEST_F(Console, ReportOnRedirectedOutputIsTheBytes) {
  Start(false);
  streams.output.clear();
  const std::string report =
      "\r\nDisk full in module MORBEKAN at address 0A3C:0010\r\n";
  screen->WriteReportText(report);
  // The CR LF pairs pass through as they are; the report does not get the line end conversion that
  // WriteText applies to a single CR or LF.
  EXPECT_EQ(streams.output, report);
  EXPECT_EQ(view.Row(1), "");
}

TEST_F(Console, WithoutADisplayBothStreamsCountAsRedirected) {
  // A missing display outweighs what the streams say of themselves. The console is built anew
  // after each change, so every check sees the current settings.
  view.display = false;
  streams.outputIsConsole = true;
  streams.inputIsConsole = true;
  screen.emplace(streams, view);
  EXPECT_TRUE(screen->OutputRedirected());
  EXPECT_TRUE(screen->InputRedirected());
  view.display = true;
  screen.emplace(streams, view);
  EXPECT_FALSE(screen->OutputRedirected());
  EXPECT_FALSE(screen->InputRedirected());
  streams.inputIsConsole = false;
  screen.emplace(streams, view);
  EXPECT_FALSE(screen->OutputRedirected());
  EXPECT_TRUE(screen->InputRedirected());
}

TEST_F(Console, RestoreTurnsTheLabelsOffAndKeepsTheCursorAndTheScreen) {
  Start(true);
  screen->ToggleKeyLabels();
  EXPECT_EQ(view.Row(25),
            "1       2       3       4       5       6       7       8       9"
            "       10");
  // The cursor left by this line, row 2 column 1, is the one that must remain after the labels are
  // blanked.
  screen->PrintTextLine("Extracting A.RAW");
  screen->RestoreConsole();
  EXPECT_FALSE(screen->KeyLabelsOn());
  EXPECT_EQ(view.Row(25), "");
  EXPECT_EQ(view.Row(1), "Extracting A.RAW");
  EXPECT_EQ(view.cursor, (CursorPosition{2, 1}));
  EXPECT_TRUE(view.restored);
}

TEST_F(Console, SecondToggleBlanksTheLabelRow) {
  Start(true);
  screen->WriteText("prompt:");
  screen->ToggleKeyLabels();
  screen->ToggleKeyLabels();
  EXPECT_EQ(view.Row(25), "");
  EXPECT_EQ(screen->GetCursor(), (CursorPosition{1, 8}));
}

}  // namespace
