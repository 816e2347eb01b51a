// The built program answering from redirected standard input: every byte a
// key, CR ending a line, and the end of the input while a key is awaited.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

const std::string First = "Enter the Name of the WAD file to extract from:";

struct Game {
  // Both members are initialized before this body runs, although they are declared below it, so
  // wad already holds its 100 bytes here.
  Game() {
    dir.Write("GAME.WAD", wad);
    dir.Write("LIST.TXT", "TITLE,10,20\r\n");
  }
  TempDir dir;
  std::string wad = PatternBytes(100);
};

TEST(RedirectedInput, ThreeLinesEndedByCrLfAreTheThreeAnswers) {
  Game game;
  // The LF after each CR reaches the next prompt as a key and must leave no trace in that answer.
  // The fourth line is never asked for.
  ToolRun run =
      RunTool(game.dir.path(), "GAME.WAD\r\nLIST.TXT\r\nRAW\r\nignored\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                            "Extracting TITLE.RAW\r\n");
  EXPECT_EQ(game.dir.Read("TITLE.RAW"), game.wad.substr(10, 20));
}

TEST(RedirectedInput, EditingBytesActAndTheTranscriptHoldsTheFinishedLine) {
  // Backspace, Home with overtype, Esc and a refused line, all from a file.
  Game game;
  // Backspace removes the X before D is typed, byte 11 acts as Home so that L overtypes the x, the
  // unquoted comma gets the third line refused, and Esc drops "junk" before RAW.
  ToolRun run = RunTool(game.dir.path(),
                        "GAME.WAX\bD\r\n"
                        "xIST.TXT\x0bL\r\n"
                        "a,b\r\n"
                        "junk\x1bRAW\r\n");
  EXPECT_EQ(run.exitCode, 0);
  // A line is written once it is finished, so neither the editing bytes nor the characters they
  // removed show up. The refused line was finished too and therefore appears.
  EXPECT_EQ(run.output,
            First +
                "GAME.WAD\r\n"
                "Enter the name of the resource data file:LIST.TXT\r\n"
                "Enter the extension to be added to the output files:a,b\r\n"
                "\r\nRedo from start\r\n"
                "Enter the extension to be added to the output files:RAW\r\n"
                "Extracting TITLE.RAW\r\n");
  EXPECT_TRUE(game.dir.Exists("TITLE.RAW"));
}

TEST(RedirectedInput, LinesEndedByLfOnlyNeverFinishAndEndInError62) {
  Game game;
  // Without a CR, all three lines run into the first answer, and the input ends while the first
  // prompt still waits. The report follows that prompt directly because the unfinished text is not
  // written.
  ToolRun run = RunTool(game.dir.path(), "GAME.WAD\nLIST.TXT\nRAW\n");
  EXPECT_EQ(run.exitCode, 255);
  const std::string expected =
      First + "\r\nInput past end of file in module MORBEKAN at address ";
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
  EXPECT_FALSE(game.dir.Exists("TITLE.RAW"));
}

TEST(RedirectedInput, AnUnfinishedLastLineIsError62) {
  Game game;
  ToolRun run = RunTool(game.dir.path(), "GAME.WAD\r\nLIST.TXT\r\nRAW");
  EXPECT_EQ(run.exitCode, 255);
  // RAW was read but never finished, so nothing stands between the third prompt and the report.
  EXPECT_NE(run.output.find("resource data file:LIST.TXT\r\n"
                            "Enter the extension to be added to the output "
                            "files:\r\nInput past end of file in module"),
            std::string::npos);
}

TEST(RedirectedInput, Byte3IsCtrlCAndEndsWithBreakAndExitCode0) {
  Game game;
  // The break acts as soon as byte 3 is read: the LI before it is not written, and the rest of the
  // input goes unused.
  ToolRun run = RunTool(game.dir.path(), "GAME.WAD\r\nLI\x03ST.TXT\r\nRAW\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, First +
                            "GAME.WAD\r\n"
                            "Enter the name of the resource data file:"
                            "*Break*");
}

TEST(RedirectedInput, Byte26IsAnOrdinaryCharacterOfTheAnswer) {
  Game game;
  // In a list file byte 26 marks the end of the data, but a prompt keeps it as part of the answer.
  // Only the transcript up to the third answer is compared.
  ToolRun run = RunTool(game.dir.path(), "GAME.WAD\r\nLIST.TXT\r\nR\x1aW\r\n");
  const std::string transcript =
      TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "R\x1aW");
  EXPECT_EQ(run.output.substr(0, transcript.size()), transcript);
}

TEST(RedirectedInput, ALongLineLosesWholeGroupsOf16WithABeepEach) {
  Game game;
  // 300 is 18 groups of 16 with 12 left over. A sixteenth group would make 256, while 240 + 12 =
  // 252 still fits. The beeps come before the text because they sound during typing and the line
  // is written when finished.
  ToolRun run = RunTool(game.dir.path(),
                        std::string(300, 'A') + "\r\nLIST.TXT\r\nRAW\r\n");
  // 15 groups of 16 make 240; the next three groups would pass 255 and are
  // refused whole, one beep each; the last 12 bytes fit.
  const std::string expected =
      First + "\a\a\a" + std::string(252, 'A') + "\r\n";
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
}

}  // namespace
