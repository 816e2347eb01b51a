// The program on an 80x25 pseudo-terminal, its screen read back through a
// terminal emulator: scrolling, the bottom row, control bytes and symbols.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

const std::string Prompt1 = "Enter the Name of the WAD file to extract from:";
const std::string Prompt2 = "Enter the name of the resource data file:";
const std::string Prompt3 =
    "Enter the extension to be added to the output files:";

// Answers the three questions and lets the run end; a key prompt after a
// failure is answered too. The exit code.
int AnswerAndWait(PtyScreen& screen, const std::string& wad,
                  const std::string& list, const std::string& extension) {
  EXPECT_TRUE(screen.WaitForText(Prompt1));
  screen.Type(wad + "\r");
  EXPECT_TRUE(screen.WaitForText(Prompt2));
  screen.Type(list + "\r");
  EXPECT_TRUE(screen.WaitForText(Prompt3));
  screen.Type(extension + "\r");
  screen.WaitFor([&] {
    return !screen.Running() ||
           screen.Row(screen.CursorRow()).find("Press any key") !=
               std::string::npos;
  });
  // Keys typed before the prompt's pause is over are dropped: type until
  // one is taken.
  for (int tries = 0; tries < 25 && screen.Running(); ++tries) {
    screen.Type("x");
    screen.WaitFor([&] { return !screen.Running(); }, 200);
  }
  return screen.WaitExit();
}

std::string EntryName(int i) {
  char name[8];
  std::snprintf(name, sizeof name, "E%02d", i);
  return name;
}

TEST(Screen, TwentyFourEntriesScrollTheTextViewAndLeaveRow25Blank) {
  TempDir dir;
  dir.Write("GAME.WAD", std::string(100, 'w'));
  std::string list;
  for (int i = 1; i <= 24; ++i)
    list += EntryName(i) + "," + std::to_string(i) + ",3\r\n";
  dir.Write("LIST.TXT", list);
  PtyScreen screen(dir.path());
  ASSERT_EQ(AnswerAndWait(screen, "GAME.WAD", "LIST.TXT", "RAW"), 0);

  // Every line of the run, then the empty row the last line end opened.
  std::vector<std::string> lines = {Prompt1 + "GAME.WAD", Prompt2 + "LIST.TXT",
                                    Prompt3 + "RAW"};
  for (int i = 1; i <= 24; ++i)
    lines.push_back("Extracting " + EntryName(i) + ".RAW");
  lines.push_back("");
  // The text view shows the last 24 of them; row 25 was never written.
  std::vector<std::string> expected(lines.end() - 24, lines.end());
  expected.push_back("");
  EXPECT_EQ(screen.Rows(), expected);
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(dir.Read("E24.RAW"), "www");
}

TEST(Screen, ControlBytesInAnOutputNameActOnTheScreen) {
  struct Case {
    const char* name;
    std::string listEntry;
    int row;  // where the progress line's text ends up
    std::string text;
  };
  const Case cases[] = {
      // 12 clears the screen: what follows it starts at row 1.
      {"form feed",
       "\"AB\x0c"
       "CD\",0,1\r\n",
       1, "CD.RAW"},
      // 9 continues at the next tab column (AB ends in column 13).
      {"tab", "\"AB\tCD\",0,1\r\n", 4, "Extracting AB   CD.RAW"},
      // 13 continues on a new row.
      {"carriage return", "\"AB\rCD\",0,1\r\n", 5, "CD.RAW"},
      // Bytes show as their PC symbols.
      {"symbols", "\x01\xdb,0,1\r\n", 4, "Extracting ☺█.RAW"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("GAME.WAD", "data");
    dir.Write("LIST.TXT", c.listEntry);
    PtyScreen screen(dir.path());
    // The file layer may refuse such a name after the progress line: the
    // exit code does not matter here, the screen does.
    AnswerAndWait(screen, "GAME.WAD", "LIST.TXT", "RAW");
    EXPECT_EQ(screen.Row(c.row), c.text) << c.name;
    EXPECT_EQ(screen.Row(25), "") << c.name;
  }
}

TEST(Screen, AFullRowAndALineEndGiveOneRowChange) {
  // "Extracting " and a 69-byte name fill row 4 to column 80: a path of
  // 32 directories D and the file E.RAW.
  TempDir dir;
  std::string resource, path = dir.path();
  for (int i = 0; i < 32; ++i) {
    resource += "D\\";
    path += "/D";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  }
  resource += "E";
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT", resource + ",0,1\r\nB,0,1\r\n");
  PtyScreen screen(dir.path());
  ASSERT_EQ(AnswerAndWait(screen, "GAME.WAD", "LIST.TXT", "RAW"), 0);
  EXPECT_EQ(screen.Row(4), "Extracting " + resource + ".RAW");
  EXPECT_EQ(screen.Row(5), "Extracting B.RAW");
  EXPECT_EQ(screen.CursorRow(), 6);
}

TEST(Screen, SeventyByteNameStartsOnTheNextRow) {
  const std::string resource(66, 'N');
  TempDir dir;
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT", resource + ",0,1\r\n");
  PtyScreen screen(dir.path());
  AnswerAndWait(screen, "GAME.WAD", "LIST.TXT", "RAW");
  EXPECT_EQ(screen.Row(4), "Extracting");
  EXPECT_EQ(screen.Row(5), resource + ".RAW");
}

TEST(Screen, KeyLabelsShowOnRow25AndAreGoneAtTheEnd) {
  TempDir dir;
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT", "A,0,1\r\n");
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText(Prompt1));
  screen.Type("\x14");  // Ctrl-T
  ASSERT_TRUE(screen.WaitForText("10"));
  EXPECT_EQ(screen.Row(25),
            "1       2       3       4       5       6       7       8       9"
            "       10");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(Prompt1.size()) + 1);
  ASSERT_EQ(AnswerAndWait(screen, "GAME.WAD", "LIST.TXT", "RAW"), 0);
  EXPECT_EQ(screen.Row(4), "Extracting A.RAW");
  EXPECT_EQ(screen.Row(25), "");
  EXPECT_EQ(screen.CursorRow(), 5);
}

// A stop and a continue: the whole screen, its scrolling region and the
// cursor are drawn anew after. (SIGSTOP: the program runs as the leader of
// its session here, where a SIGTSTP would not stop it.)
TEST(Screen, StopAndContinueDrawTheScreenAnew) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText(Prompt1));
  screen.Type("AB");
  ASSERT_TRUE(screen.WaitForText(Prompt1 + "AB"));
  const std::string region = "\x1b[1;24r";
  auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = screen.Output().find(what); at != std::string::npos;
         at = screen.Output().find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  ASSERT_EQ(count(region), 1u);
  kill(screen.Pid(), SIGSTOP);
  screen.Settle(200);
  kill(screen.Pid(), SIGCONT);
  screen.Type("C");
  ASSERT_TRUE(screen.WaitForText(Prompt1 + "ABC"));
  EXPECT_EQ(count(region), 2u);
  EXPECT_EQ(screen.Row(1), Prompt1 + "ABC");
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(Prompt1.size()) + 4);
  EXPECT_TRUE(screen.CursorVisible());
}

}  // namespace
