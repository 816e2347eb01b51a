// End-to-end cases of the Windows program alone, under Wine: what the
// Windows host does that the Linux host has no need to.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

bool HasReport(const std::string& output, const std::string& message) {
  return output.find("\r\n" + message + " in module MORBEKAN at address ") !=
         std::string::npos;
}

TEST(WindowsProgram, DeviceNamesOfTheSystemArePlainFiles) {
  TempDir dir;
  dir.Write("GAME.WAD", "abcdefghi");
  dir.Write("LIST.TXT", "AUX,0,3\r\nCON,3,3\r\nPRN,6,3\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(dir.Read("AUX.RAW"), "abc");
  EXPECT_EQ(dir.Read("CON.RAW"), "def");
  EXPECT_EQ(dir.Read("PRN.RAW"), "ghi");
}

// Windows folds the case of é and É as of a-z: the output É.WAD is the WAD
// file é.WAD, which is open.
TEST(WindowsProgram, AnOutputNamedAsTheOpenWadFileInAnotherCaseIsRefused) {
  TempDir dir;
  const std::string wad = PatternBytes(100);
  dir.Write("\xc3\xa9.WAD", wad);  // é.WAD
  dir.Write("LIST.TXT", "\x90,0,10\r\n");
  ToolRun run = RunTool(dir.path(), Answers("\x82.WAD", "LIST.TXT", "WAD"));
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_TRUE(HasReport(run.output, "File already open")) << run.output;
  EXPECT_EQ(dir.Read("\xc3\xa9.WAD"), wad);
}

// Another Windows program (a helper in the same Wine prefix) holds the WAD
// file with no sharing.
TEST(WindowsProgram, AFileHeldWithoutSharingIsPermissionDenied) {
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  dir.Write("LIST.TXT", "A,0,1\r\n");
  int toHelper[2], fromHelper[2];
  ASSERT_EQ(pipe(toHelper), 0);
  ASSERT_EQ(pipe(fromHelper), 0);
  pid_t helper = fork();
  if (helper == 0) {
    dup2(toHelper[0], 0);
    dup2(fromHelper[1], 1);
    close(toHelper[1]);
    close(fromHelper[0]);
    const std::string wad = dir.path() + "/GAME.WAD";
    execl(WADEXTRACT_WINE_RUN, WADEXTRACT_WINE_RUN, WADEXTRACT_HOLD_FILE,
          wad.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  close(toHelper[0]);
  close(fromHelper[1]);
  char said[5] = {};
  ASSERT_EQ(read(fromHelper[0], said, 4), 4);
  ASSERT_EQ(std::string(said), "held");

  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_TRUE(HasReport(run.output, "Permission denied")) << run.output;

  close(toHelper[1]);  // the helper lets the file go and ends
  int status = 0;
  waitpid(helper, &status, 0);
  close(fromHelper[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
