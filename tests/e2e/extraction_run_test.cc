// The built program run with both standard streams redirected.
#include <gtest/gtest.h>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

// The tests put a WAD file and a list of name, offset and length rows in a fresh directory, run
// the program there with the three answers as its standard input, and look at the directory once
// the run is over. Offsets count from zero, so the file expected for a row is wad.substr(offset,
// length), filled up with zero bytes where the WAD file ends too soon. A run that succeeds exits
// with 0; one that fails exits with 255 and prints its report after the transcript.
TEST(ExtractionRun, WorkedExampleExtractsTitle) {
  TempDir dir;
  const std::string wad = PatternBytes(80000);
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", "TITLE,1200,70000\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                            "Extracting TITLE.RAW\r\n");
  EXPECT_EQ(dir.Read("TITLE.RAW"), wad.substr(1200, 70000));
}

TEST(ExtractionRun, SeveralEntriesEachGetTheirFile) {
  TempDir dir;
  const std::string wad = PatternBytes(5000);
  dir.Write("GAME.WAD", wad);
  // C asks for 20 bytes at 4990 of a 5000-byte file: 10 are there, and the other 10 must come out
  // as zero bytes, without an error.
  dir.Write("LIST.TXT", "A,0,10\r\nB,10,20\r\nC,4990,20\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "LMP"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "LMP") +
                            "Extracting A.LMP\r\nExtracting B.LMP\r\n"
                            "Extracting C.LMP\r\n");
  EXPECT_EQ(dir.Read("A.LMP"), wad.substr(0, 10));
  EXPECT_EQ(dir.Read("B.LMP"), wad.substr(10, 20));
  EXPECT_EQ(dir.Read("C.LMP"), wad.substr(4990, 10) + std::string(10, '\0'));
}

TEST(ExtractionRun, MissingWadFileFailsBeforeTheListIsOpened) {
  TempDir dir;
  ToolRun run = RunTool(dir.path(), Answers("NONE.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 255);
  const std::string expectedStart =
      TranscriptOfAnswers("NONE.WAD", "LIST.TXT", "RAW") +
      "\r\nFile not found in module MORBEKAN at address ";
  // Only the start is compared, because the report goes on with an address that this test does not
  // fix.
  EXPECT_EQ(run.output.substr(0, expectedStart.size()), expectedStart);
  EXPECT_FALSE(dir.Exists("NONE.WAD"));
}

TEST(ExtractionRun, EmptyListEndsNormallyWithNothingPrinted) {
  TempDir dir;
  dir.Write("GAME.WAD", "x");
  dir.Write("LIST.TXT", "");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW"));
}

TEST(ExtractionRun, NegativeOffsetLeavesAnEmptyOutputFile) {
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  // The row itself is accepted and the output created; the offset is refused only after that, so
  // the progress line stands before the report.
  dir.Write("LIST.TXT", "NEG,-1,10\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.output.find("Extracting NEG.RAW\r\n\r\nBad record number in "
                            "module MORBEKAN at address "),
            std::string::npos);
  // Checked apart from the contents, so that an empty output is told from one that was never
  // created.
  EXPECT_TRUE(dir.Exists("NEG.RAW"));
  EXPECT_EQ(dir.Read("NEG.RAW"), "");
}

// A list saved by an editor with a UTF-8 mark, and one that PowerShell's
// `>` wrote as UTF-16LE with its mark: both extract as the plain list does.
TEST(ExtractionRun, AListWithAByteOrderMarkExtractsAsThePlainList) {
  const std::string list = "TITLE,10,20\r\nMAP01,30,5\r\n";
  std::string utf16 = "\xFF\xFE";
  // The braces make a string of two characters, so T becomes 54h 00h; with parentheses the first
  // value would be taken as a repeat count.
  for (char c : list) utf16 += std::string{c, '\0'};
  for (const std::string& bytes : {"\xEF\xBB\xBF" + list, utf16}) {
    SCOPED_TRACE(bytes.substr(0, 2) == "\xFF\xFE" ? "UTF-16LE" : "UTF-8");
    TempDir dir;
    const std::string wad = PatternBytes(100);
    dir.Write("GAME.WAD", wad);
    dir.Write("LIST.TXT", bytes);
    ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output,
              TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
                  "Extracting TITLE.RAW\r\nExtracting MAP01.RAW\r\n");
    EXPECT_EQ(dir.Read("TITLE.RAW"), wad.substr(10, 20));
    EXPECT_EQ(dir.Read("MAP01.RAW"), wad.substr(30, 5));
  }
}

}  // namespace
