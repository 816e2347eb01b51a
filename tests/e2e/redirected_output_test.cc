// Standard output redirected to a file: the transcript byte for byte, and
// what the terminal still shows meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

// A resource name of `length` bytes that the file layer accepts: a path of
// directories D (made here) ending in a short file name.
std::string NestedName(const TempDir& dir, std::size_t length) {
  std::string name, path = dir.path();
  while (name.size() + 2 < length) {
    name += "D\\";
    path += "/D";
    mkdir(path.c_str(), 0755);
  }
  return name + std::string(length - name.size(), 'E');
}

TEST(RedirectedOutput, TranscriptOfARunByteForByte) {
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  const std::string name69 = NestedName(dir, 65) + ".RAW";  // 69 bytes
  const std::string name70 = NestedName(dir, 66) + ".RAW";  // 70 bytes
  ASSERT_EQ(name69.size(), 69u);
  ASSERT_EQ(name70.size(), 70u);
  dir.Write("LIST.TXT", "TITLE,0,10\r\n" + name69.substr(0, 65) + ",10,5\r\n" +
                            name70.substr(0, 66) + ",20,5\r\nB,30,1\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 0);
  // The 69-byte name completes its row; the 70-byte one does not fit after
  // "Extracting " and gets a line end before it.
  EXPECT_EQ(run.output, TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                            "Extracting TITLE.RAW\r\n"
                            "Extracting " +
                            name69 +
                            "\r\n"
                            "Extracting \r\n" +
                            name70 +
                            "\r\n"
                            "Extracting B.RAW\r\n");
}

TEST(RedirectedOutput, ControlBytesInANameAreWrittenAsTheyAre) {
  TempDir dir;
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT",
            "\"A\aB\tC\x0c"
            "D\rE\x1c"
            "F\",0,1\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  // Only 13 changes: it becomes 13, 10. Whatever the file layer makes of
  // such a name comes after the progress line.
  const std::string expected =
      TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
      "Extracting A\aB\tC\x0c"
      "D\r\nE\x1c"
      "F.RAW\r\n";
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
}

TEST(RedirectedOutput, BeepPutsByteSevenIntoTheFile) {
  TempDir dir;
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT", "");
  // Ctrl-G at a prompt is refused with a beep.
  ToolRun run = RunTool(dir.path(), "\aGAME.WAD\r\nLIST.TXT\r\nRAW\r\n");
  EXPECT_EQ(run.exitCode, 0);
  std::string expected = TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW");
  const std::string prompt = "Enter the Name of the WAD file to extract from:";
  expected.insert(prompt.size(), "\a");  // right after the first prompt
  EXPECT_EQ(run.output, expected);
}

// Standard output redirected, keys typed at the terminal: the screen shows
// only the answers, one per row of the cleared screen; the prompts and the
// progress lines go to the file.
TEST(RedirectedOutput, TerminalShowsOnlyTheClearedScreenAndTheAnswers) {
  TempDir dir;
  TempDir io;
  dir.Write("GAME.WAD", "data");
  dir.Write("LIST.TXT", "A,0,1\r\nB,1,1\r\n");
  PtyOptions options;
  options.stdoutFile = io.Path("stdout");
  PtyScreen screen(dir.path(), options);
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  screen.Type("GAME.WAD\r");
  ASSERT_TRUE(screen.WaitForText("GAME.WAD"));
  screen.Type("LIST.TXT\r");
  ASSERT_TRUE(screen.WaitForText("LIST.TXT"));
  screen.Type("RAW\r");
  ASSERT_EQ(screen.WaitExit(), 0);
  std::vector<std::string> expected(25, "");
  expected[0] = "GAME.WAD";
  expected[1] = "LIST.TXT";
  expected[2] = "RAW";
  EXPECT_EQ(screen.Rows(), expected);
  EXPECT_EQ(screen.CursorRow(), 4);
  EXPECT_EQ(io.Read("stdout"),
            TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                "Extracting A.RAW\r\nExtracting B.RAW\r\n");
}

// Standard output that is the WAD file or the list: a name given on the
// command line is refused before the first question, which would already be
// written into that file; a typed one at its open, once the questions have
// reached the file.
TEST(RedirectedOutput, StandardOutputThatIsTheWadOrTheListIsRefused) {
  const std::string wad = PatternBytes(100);
  const std::string list = "A,0,4\r\n";
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string input;
    std::function<void()> redirect;
    int exitCode;
    std::string error;  // a part of standard error
  };
  const std::vector<Case> cases = {
      {"1<>GAME.WAD",
       {"game.wad", "LIST.TXT", "RAW"},
       "",
       [] { dup2(open("GAME.WAD", O_RDWR), 1); },
       2,
       "the WAD file given is the file standard output writes to"},
      {">>GAME.WAD",
       {"GAME.WAD", "LIST.TXT", "RAW"},
       "",
       [] { dup2(open("GAME.WAD", O_WRONLY | O_APPEND), 1); },
       2,
       "the WAD file given is the file standard output writes to"},
      {">>LIST.TXT",
       {"GAME.WAD", "LIST.TXT"},
       "RAW\r\n",
       [] { dup2(open("LIST.TXT", O_WRONLY | O_APPEND), 1); },
       2,
       "the resource data file given is the file standard output writes to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("GAME.WAD", wad);
    dir.Write("LIST.TXT", list);
    ToolRun run = RunToolWith(dir.path(), c.arguments, c.input, c.redirect);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
    EXPECT_EQ(dir.Read("GAME.WAD"), wad) << "nothing written into it";
    EXPECT_EQ(dir.Read("LIST.TXT"), list);
    EXPECT_FALSE(dir.Exists("A.RAW"));
  }

  // Typed: the questions have reached the WAD, but nothing is read from it.
  TempDir dir;
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", list);
  ToolRun typed =
      RunToolWith(dir.path(), {}, Answers("GAME.WAD", "LIST.TXT", "RAW"),
                  [] { dup2(open("GAME.WAD", O_WRONLY | O_APPEND), 1); });
  EXPECT_EQ(typed.exitCode, 255);
  const std::string written = dir.Read("GAME.WAD").substr(wad.size());
  EXPECT_EQ(written.rfind(TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                              "\r\nFile already open in module",
                          0),
            0u)
      << written;
  EXPECT_FALSE(dir.Exists("A.RAW"));
}

}  // namespace
