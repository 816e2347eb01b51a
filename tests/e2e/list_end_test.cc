// How the end of the resource data file ends the run, through the built
// program with both standard streams redirected.
#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

const std::string Transcript =
    TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW");
const std::string TwoEntries = "Extracting A.RAW\r\nExtracting B.RAW\r\n";

struct ListRun {
  ToolRun run;
  std::string a, b;  // the two output files
};

ListRun RunWithList(const std::string& list, const std::string& wad) {
  TempDir dir;
  dir.Write("GAME.WAD", wad);
  dir.Write("LIST.TXT", list);
  ListRun result;
  result.run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  result.a = dir.Read("A.RAW");
  result.b = dir.Read("B.RAW");
  return result;
}

TEST(ListEnd, TheLastEntryEndsTheRunWhateverEndsIt) {
  const std::string wad = PatternBytes(100);
  struct Case {
    const char* what;
    std::string list;
  } cases[] = {
      {"CR LF", "A,0,4\r\nB,4,6\r\n"},
      {"nothing", "A,0,4\r\nB,4,6"},
      {"the end mark", "A,0,4\r\nB,4,6\x1A"},
      {"CR LF and the end mark",
       "A,0,4\r\nB,4,6\r\n\x1A"
       "C,0,1\r\n"},
      {"an end mark inside the last field",
       "A,0,4\r\nB,4,6\x1A"
       "7\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ListRun r = RunWithList(c.list, wad);
    EXPECT_EQ(r.run.exitCode, 0);
    EXPECT_EQ(r.run.output, Transcript + TwoEntries);
    EXPECT_EQ(r.a, wad.substr(0, 4));
    EXPECT_EQ(r.b, wad.substr(4, 6));
  }
}

// Anything after the last line end reads as one more entry, which finds the
// end of data and fails before its progress line.
TEST(ListEnd, ExtraBytesAfterTheLastEntryAreInputPastEndOfFile) {
  const std::string wad = PatternBytes(100);
  const std::string report =
      "\r\nInput past end of file in module MORBEKAN at address ";
  for (const std::string extra : {"\r\n", "\n", ",", "  "}) {
    SCOPED_TRACE(::testing::PrintToString(extra));
    const ListRun r = RunWithList("A,0,4\r\nB,4,6\r\n" + extra, wad);
    EXPECT_EQ(r.run.exitCode, 255);
    const std::string expected = Transcript + TwoEntries + report;
    EXPECT_EQ(r.run.output.substr(0, expected.size()), expected);
    EXPECT_EQ(
        r.run.output.find("Extracting", Transcript.size() + TwoEntries.size()),
        std::string::npos);
    EXPECT_EQ(r.a, wad.substr(0, 4));
    EXPECT_EQ(r.b, wad.substr(4, 6));
  }
}

}  // namespace
