// The built program started in a directory that its user may search but not
// list, or not even search: drive C: is that directory, and names spelt as
// their full names are found there without reading it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

bool HasReport(const std::string& output, const std::string& message) {
  return output.find("\r\n" + message + " in module MORBEKAN at address ") !=
         std::string::npos;
}

// Runs the program in `dir` with the directory in `mode` as seen by a user
// other than its owner: as root, the program runs as an unprivileged user
// and the directory keeps `mode`; as an ordinary user, the owner's own bits
// become the others' bits of `mode`.
ToolRun RunAsAnotherUser(const TempDir& dir, mode_t mode,
                         const std::string& input) {
  const bool root = geteuid() == 0;
  ToolRun run = RunTool(dir.path(), input, [&] {
    // In the directory already, so that even a mode that keeps its owner
    // out leaves it the working directory.
    chmod(".", root ? mode : (mode & 07) * 0111);
    if (!root) return;
    passwd* nobody = getpwnam("nobody");
    if (setgid(nobody ? nobody->pw_gid : 65534) != 0 ||
        setuid(nobody ? nobody->pw_uid : 65534) != 0) {
      _exit(124);
    }
  });
  chmod(dir.path().c_str(), 0700);
  return run;
}

class StartDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("GAME.WAD", wad_);
    dir_.Write("LIST.TXT", "A,0,10\r\nB,10,5\r\n");
    dir_.Write("B.RAW", "an older B, to be replaced");
    chmod(dir_.Path("GAME.WAD").c_str(), 0644);
    chmod(dir_.Path("LIST.TXT").c_str(), 0644);
    chmod(dir_.Path("B.RAW").c_str(), 0666);
  }
  TempDir dir_;
  const std::string wad_ = PatternBytes(1000);
};

TEST_F(StartDirectory, SearchableAndWritableButNotListedExtracts) {
  ToolRun run =
      RunAsAnotherUser(dir_, 0733, Answers("game.wad", "list.txt", "raw"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, TranscriptOfAnswers("game.wad", "list.txt", "raw") +
                            "Extracting A.raw\r\nExtracting B.raw\r\n");
  EXPECT_EQ(dir_.Read("A.RAW"), wad_.substr(0, 10));
  EXPECT_EQ(dir_.Read("B.RAW"), wad_.substr(10, 5));
}

TEST_F(StartDirectory, SearchableButNotWritableRefusesTheFirstCreate) {
  ToolRun run =
      RunAsAnotherUser(dir_, 0711, Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.output.find("Extracting A.RAW\r\n"), std::string::npos)
      << run.output;
  EXPECT_TRUE(HasReport(run.output, "Path/File access error")) << run.output;
  EXPECT_FALSE(dir_.Exists("A.RAW"));
}

// Its current directory cannot be read: no name leads anywhere.
TEST_F(StartDirectory, NotSearchableMakesEveryOpenDeviceUnavailable) {
  for (const char* wad : {"GAME.WAD", "\\GAME.WAD", "C:\\GAME.WAD"}) {
    SCOPED_TRACE(wad);
    ToolRun run = RunAsAnotherUser(dir_, 0700, Answers(wad, "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(HasReport(run.output, "Device unavailable")) << run.output;
  }
}

}  // namespace
