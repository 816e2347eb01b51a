// A write that the disk cannot hold: 61 "Disk full", the output file closed
// with what was written, exit code 255.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

// A file-size limit stands for the full disk: 50000 bytes fit.
void LimitFileSize(bool ignoreSignal) {
  rlimit limit{50000, 50000};
  setrlimit(RLIMIT_FSIZE, &limit);
  if (ignoreSignal) signal(SIGXFSZ, SIG_IGN);
}

TEST(DiskFull, ShortWriteIsReportedAndTheFileKeepsWhatFitted) {
  // The program itself does not let the limit's signal end it.
  for (bool ignoreSignal : {true, false}) {
    TempDir dir;
    const std::string wad = PatternBytes(100000);
    dir.Write("GAME.WAD", wad);
    dir.Write("LIST.TXT", "SMALL,0,100\r\nTITLE,1200,70000\r\nNEVER,0,10\r\n");
    ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"),
                          [=] { LimitFileSize(ignoreSignal); });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 255);
    const std::string expectedStart =
        TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") +
        "Extracting SMALL.RAW\r\nExtracting TITLE.RAW\r\n"
        "\r\nDisk full in module MORBEKAN at address ";
    EXPECT_EQ(run.output.substr(0, expectedStart.size()), expectedStart)
        << run.output;
    EXPECT_EQ(dir.Read("SMALL.RAW"), wad.substr(0, 100));
    // The first chunk and the part of the second that fitted.
    EXPECT_EQ(dir.Read("TITLE.RAW"), wad.substr(1200, 50000));
    EXPECT_FALSE(dir.Exists("NEVER.RAW"));
  }
}

}  // namespace
