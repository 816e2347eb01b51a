// End-to-end cases of the Windows program alone, under Wine: what the
// Windows host does that the Linux host has no need to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/wad_round_trip.h"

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

// The names of the files made, moved in or written in a folder since the
// watch began.
class FolderWatch {
 public:
  explicit FolderWatch(const std::string& folder)
      : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY);
  }
  ~FolderWatch() { close(fd_); }
  std::vector<std::string> Seen() {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + n;) {
        auto* event = reinterpret_cast<inotify_event*>(at);
        names.push_back(event->len ? event->name : "");
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_;
};

// A create through a link that leads out of the start folder is refused.
// Through a link at the name (Wine follows the Unix links and reports their
// final paths) nothing outside is made or written at any moment; through a
// folder link the file made there goes again.
TEST(WindowsProgram, ACreateThroughALinkLeadingOutLeavesNothingThere) {
  TempDir outer;
  const std::string start = outer.Path("START");
  ASSERT_EQ(mkdir(start.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(outer.Path("OUT").c_str(), 0755), 0);
  ASSERT_EQ(
      symlink(outer.Path("OUT/NEW.RAW").c_str(), (start + "/LNK.RAW").c_str()),
      0);
  ASSERT_EQ(
      symlink(outer.Path("OUT/OLD.RAW").c_str(), (start + "/OLD.RAW").c_str()),
      0);
  ASSERT_EQ(symlink(outer.Path("OUT").c_str(), (start + "/DIRLNK").c_str()), 0);
  struct Case {
    const char* entry;
    bool watched;  // nothing may appear outside, at any moment
  };
  for (const Case& c :
       {Case{"LNK", true}, Case{"OLD", true}, Case{"DIRLNK\\NEW", false}}) {
    SCOPED_TRACE(c.entry);
    std::ofstream(outer.Path("OUT/OLD.RAW"), std::ios::binary) << "precious";
    std::ofstream(start + "/GAME.WAD", std::ios::binary) << PatternBytes(100);
    std::ofstream(start + "/LIST.TXT", std::ios::binary)
        << c.entry << ",0,3\r\n";
    FolderWatch watch(outer.Path("OUT"));
    ToolRun run = RunTool(start, Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_TRUE(HasReport(run.output, "Path/File access error")) << run.output;
    if (c.watched) {
      EXPECT_EQ(watch.Seen(), std::vector<std::string>{});
    }
    std::ifstream old(outer.Path("OUT/OLD.RAW"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "precious");
    std::filesystem::remove(outer.Path("OUT/OLD.RAW"));
    EXPECT_TRUE(std::filesystem::is_empty(outer.Path("OUT")));
  }
}

// Another process exchanges two names in a loop (renameat2 with
// RENAME_EXCHANGE), as fast as the system lets it, until destroyed.
class ExchangeLoop {
 public:
  ExchangeLoop(const std::string& a, const std::string& b) : pid_(fork()) {
    if (pid_ == 0) {
      for (;;)
        renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
    }
  }
  ~ExchangeLoop() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_;
};

// A folder of the list's names, and an output itself, each exchanged with a
// link out of the start folder while the tool runs, 200 times: nothing
// outside is made, written or emptied at any moment. A run either copies
// the resources or stops at the name that a link stood at ("Path/File
// access error"). Four start folders, each with its own exchanges, run at
// once.
TEST(WindowsProgram, NamesExchangedWithLinksOutLeaveNothingOutside) {
  constexpr int Runners = 4;
  constexpr int RunsEach = 50;
  TempDir outer;
  std::string list = "SUB\\KEEP,0,10\r\nTOP,10,10\r\n";
  for (int i = 0; i < 20; ++i) {
    list += "SUB\\N" + std::to_string(i) + "," + std::to_string(i) + ",10\r\n";
  }
  std::vector<std::string> starts, outsides;
  for (int r = 0; r < Runners; ++r) {
    const std::string start = outer.Path("START" + std::to_string(r));
    const std::string outside = outer.Path("OUT" + std::to_string(r));
    ASSERT_EQ(mkdir(start.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((start + "/SUB").c_str(), 0755), 0);
    ASSERT_EQ(symlink(("../OUT" + std::to_string(r)).c_str(),
                      (start + "/SUBLINK").c_str()),
              0);
    ASSERT_EQ(symlink(("../OUT" + std::to_string(r) + "/TOP.RAW").c_str(),
                      (start + "/TOPLINK.RAW").c_str()),
              0);
    std::ofstream(outside + "/KEEP.RAW", std::ios::binary) << "precious";
    std::ofstream(outside + "/TOP.RAW", std::ios::binary) << "precious";
    std::ofstream(start + "/TOP.RAW", std::ios::binary) << "inside";
    std::ofstream(start + "/GAME.WAD", std::ios::binary) << PatternBytes(100);
    std::ofstream(start + "/LIST.TXT", std::ios::binary) << list;
    starts.push_back(start);
    outsides.push_back(outside);
  }
  std::vector<std::unique_ptr<FolderWatch>> watches;
  for (const std::string& outside : outsides) {
    watches.push_back(std::make_unique<FolderWatch>(outside));
  }
  std::vector<int> whole(Runners), refused(Runners), other(Runners);
  {
    std::vector<std::unique_ptr<ExchangeLoop>> loops;
    for (const std::string& start : starts) {
      loops.push_back(
          std::make_unique<ExchangeLoop>(start + "/SUB", start + "/SUBLINK"));
      loops.push_back(std::make_unique<ExchangeLoop>(start + "/TOP.RAW",
                                                     start + "/TOPLINK.RAW"));
    }
    std::vector<std::thread> runners;
    for (int r = 0; r < Runners; ++r) {
      runners.emplace_back([&, r] {
        for (int i = 0; i < RunsEach; ++i) {
          ToolRun run =
              RunTool(starts[r], Answers("GAME.WAD", "LIST.TXT", "RAW"));
          if (run.exitCode == 0) {
            ++whole[r];
          } else if (run.exitCode == 255 &&
                     HasReport(run.output, "Path/File access error")) {
            ++refused[r];
          } else {
            ++other[r];
          }
        }
      });
    }
    for (std::thread& runner : runners) runner.join();
  }
  int wholeRuns = 0, refusedRuns = 0, otherRuns = 0;
  for (int r = 0; r < Runners; ++r) {
    SCOPED_TRACE(outsides[r]);
    EXPECT_EQ(watches[r]->Seen(), std::vector<std::string>{});
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(outsides[r])) {
      names.push_back(entry.path().filename().string());
      std::ifstream kept(entry.path(), std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
                "precious");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KEEP.RAW", "TOP.RAW"}));
    wholeRuns += whole[r];
    refusedRuns += refused[r];
    otherRuns += other[r];
  }
  EXPECT_EQ(otherRuns, 0);
  std::cout << Runners * RunsEach << " runs under the exchange: " << wholeRuns
            << " copied every resource, " << refusedRuns
            << " stopped at a link\n";
}

// KYBD: reads the console's key events, without echo, keys typed ahead too.
// (The Ctrl-Z that would end the list stops Wine itself, whose terminal keeps
// its signal keys: the case ends with the program still waiting for the list.)
TEST(WindowsProgram, AListTypedAtTheConsoleKeyboard) {
  TempDir dir;
  const std::string wad = PatternBytes(100);
  dir.Write("GAME.WAD", wad);
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("Enter the Name of the WAD file"));
  screen.Type("game.wad\r");
  ASSERT_TRUE(screen.WaitForText("resource data file:"));
  screen.Type("kybd:\r");
  ASSERT_TRUE(screen.WaitForText("output files:"));
  // The list typed ahead with the answer: the prompt's wait takes it from
  // the console with the answer, and the device reads it from there.
  screen.Type("RAW\rTYPED,10,5\r\n");
  ASSERT_TRUE(screen.WaitForText("Extracting TYPED.RAW"));
  EXPECT_TRUE(
      screen.WaitFor([&] { return dir.Read("TYPED.RAW").size() == 5; }));
  EXPECT_EQ(dir.Read("TYPED.RAW"), wad.substr(10, 5));
  EXPECT_EQ(screen.Output().find("TYPED,"), std::string::npos) << "no echo";
}

// Text for Notepad: CR LF, and the pointer to the zip's README.
// Every line of `text`, the last one too, ends with CR LF.
void ExpectCrLfLines(const std::string& text) {
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  for (std::size_t at = text.find('\n'); at != std::string::npos;
       at = text.find('\n', at + 1)) {
    EXPECT_EQ(text[at - 1], '\r') << "a lone LF at " << at;
  }
}

TEST(WindowsProgram, HelpAndVersionEndTheirLinesWithCrLfAndPointToTheReadme) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ToolRun run = RunToolWith(dir.path(), {option}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.error, "");
    ExpectCrLfLines(run.output);
  }
  const std::string help = RunToolWith(dir.path(), {"--help"}, "").output;
  EXPECT_NE(help.find("wadextract [--help | --version]"), std::string::npos);
  EXPECT_NE(help.find("README.txt"), std::string::npos) << help;
}

// Standard error is Windows text too: a usage error's lines and the list
// mode's failure end with CR LF.
TEST(WindowsProgram, StandardErrorLinesEndWithCrLf) {
  TempDir dir;
  const std::vector<std::string> runs[] = {
      {"--bogus"}, {"--list", "MISSING.WAD", "OUT.LST"}};
  for (const std::vector<std::string>& arguments : runs) {
    SCOPED_TRACE(arguments[0]);
    ToolRun run = RunToolWith(dir.path(), arguments, "");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    ExpectCrLfLines(run.errorAsWritten);
  }
}

// The Linux program on the same session, started in place of the Windows
// one from the child RunTool makes.
ToolRun RunLinuxTool(const std::string& directory, const std::string& input) {
  return RunTool(directory, input, [] {
    execl(WADEXTRACT_LINUX_BINARY, "wadextract", static_cast<char*>(nullptr));
    _exit(121);
  });
}

// The load segment of a report's location differs from run to run.
std::string WithoutSegment(const std::string& output) {
  return std::regex_replace(output, std::regex("at address [0-9A-F]{4}:"),
                            "at address ....:");
}

std::map<std::string, std::string> Files(const std::string& path) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST(WindowsProgram, RedirectedTranscriptsAreTheLinuxProgramsByteForByte) {
  struct Session {
    const char* what;
    std::string input;
    std::string list;
  };
  const std::string name70(70, 'N');
  const Session sessions[] = {
      {"a run", Answers("game.wad", "list.txt", "RAW"),
       "TITLE,1200,70000\r\nHELLO,0,5\r\n\"A\x01\xdb\",1,2\r\n"},
      {"a long name", Answers("GAME.WAD", "LIST.TXT", "X"),
       name70 + ",0,1\r\n"},
      {"a refused line", "a,b\r\n" + Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "A,0,1\r\n"},
      {"no list", Answers("GAME.WAD", "NOLIST.TXT", "RAW"), ""},
      {"a break", "GAME.WAD\r\nab\x03", ""},
      {"answers ended by LF", "GAME.WAD\nLIST.TXT\nRAW\n", "A,0,1\r\n"},
      {"a bad name", Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "LONGRESOURCE,0,1\r\n"},
      {"an overflow", Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "A,99999999999,1\r\n"},
      {"the list ends inside an entry", Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "A,0,1\r\nB,0"},
      {"an editing byte", "GAME\x08\x08\x08\x08GAME.WAD\r\nLIST.TXT\r\nRAW\r\n",
       "A,0,1\r\n"},
  };
  for (const Session& session : sessions) {
    TempDir windowsDir, linuxDir;
    for (const TempDir* dir : {&windowsDir, &linuxDir}) {
      dir->Write("GAME.WAD", PatternBytes(80000));
      if (!session.list.empty()) dir->Write("LIST.TXT", session.list);
    }
    ToolRun windows = RunTool(windowsDir.path(), session.input);
    ToolRun linux = RunLinuxTool(linuxDir.path(), session.input);
    EXPECT_NE(windows.output.find("Enter the Name"), std::string::npos)
        << session.what;
    EXPECT_EQ(windows.exitCode, linux.exitCode) << session.what;
    EXPECT_EQ(WithoutSegment(windows.output), WithoutSegment(linux.output))
        << session.what;
    EXPECT_EQ(Files(windowsDir.path()), Files(linuxDir.path())) << session.what;
  }
}

// Freedoom's first WAD through both steps under Wine: the Windows program
// writes the Linux program's list byte for byte, and its extraction gives
// every lump its own file. (One WAD only: Wine makes files slowly.)
TEST(WindowsProgram, FreedoomsListIsTheLinuxProgramsAndExtractsEveryLump) {
  if (!std::filesystem::exists(FreedoomWad("freedoom1.wad"))) {
    GTEST_SKIP() << FreedoomWad("freedoom1.wad")
                 << " is missing: Debian's package freedoom has it "
                    "(scripts/install-deps.sh installs it)";
  }
  const std::string wad = FileBytes(FreedoomWad("freedoom1.wad"));
  TempDir windowsDir, linuxDir;
  windowsDir.Write("FREEDM1.WAD", wad);
  linuxDir.Write("FREEDM1.WAD", wad);
  ToolRun windows = RunToolWith(windowsDir.path(),
                                {"--list", "FREEDM1.WAD", "FREEDM1.LST"}, "");
  ToolRun linux = RunTool(linuxDir.path(), "", [] {
    execl(WADEXTRACT_LINUX_BINARY, "wadextract", "--list", "FREEDM1.WAD",
          "FREEDM1.LST", static_cast<char*>(nullptr));
    _exit(121);
  });
  ASSERT_EQ(windows.exitCode, 0) << windows.error;
  ASSERT_EQ(linux.exitCode, 0) << linux.error;
  EXPECT_EQ(windows.error, linux.error) << "the same notes";
  const std::string list = windowsDir.Read("FREEDM1.LST");
  ASSERT_EQ(list, linuxDir.Read("FREEDM1.LST"));

  ToolRun extraction =
      RunToolWith(windowsDir.path(), {"FREEDM1.WAD", "FREEDM1.LST", "LMP"}, "");
  ASSERT_EQ(extraction.exitCode, 0) << extraction.output.substr(0, 2000);
  ExpectEveryLumpExtracted(windowsDir.path(), wad, list, "LMP", 2);
}

// The command-line modes take Windows' own paths: a drive letter (Wine's Z:
// is the Unix root), the \\?\ form, backslashes, forward slashes and a
// relative path with "..". Each unpacks the same lumps as the Linux program.
TEST(WindowsProgram, UnpackTakesEveryFormOfAWindowsPath) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("sub"));
  std::string wad = "PWAD";
  auto number = [&](std::uint32_t n) {
    for (int i = 0; i < 4; ++i) wad += static_cast<char>((n >> (8 * i)) & 0xFF);
  };
  number(2);
  number(12 + 7);
  wad += "lump-a!";
  number(12), number(3), wad.append("A\0\0\0\0\0\0\0", 8);
  number(15), number(4), wad.append("B\0\0\0\0\0\0\0", 8);
  dir.Write("sub/g.wad", wad);
  std::string windowsDir = "Z:" + dir.path();
  std::replace(windowsDir.begin(), windowsDir.end(), '/', '\\');
  struct Case {
    std::string wadPath, folder, made;  // `made`: the folder, from dir
  };
  const std::vector<Case> cases = {
      {windowsDir + "\\sub\\g.wad", windowsDir + "\\drive", "drive"},
      {"\\\\?\\" + windowsDir + "\\sub\\g.wad",
       "\\\\?\\" + windowsDir + "\\long", "long"},
      {"sub\\g.wad", "sub\\..\\back", "back"},
      {"sub/g.wad", "./forward", "forward"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wadPath + " into " + c.folder);
    ToolRun run =
        RunToolWith(dir.path(), {"--unpack", c.wadPath, c.folder}, "");
    ASSERT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(dir.Read(c.made + "/A.LMP"), "lum");
    EXPECT_EQ(dir.Read(c.made + "/B.LMP"), "p-a!");
    EXPECT_EQ(dir.Read(c.made + "/LUMPS.LST"), "A,12,3\r\nB,15,4\r\n");
  }
}

}  // namespace
