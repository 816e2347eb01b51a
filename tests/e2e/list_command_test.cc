// wadextract --list on small crafted WADs and on Freedoom's: both forms of
// output, usage errors, damaged and missing files, refused list files, failed
// writes, the terminal left alone, and the round trip through the extraction.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/wad_round_trip.h"

namespace {

// A PWAD with a map's marker, repeats, a name that needs changing and a lump
// whose stored size runs past the end of the file.
std::string SmallPwad() {
  std::string wad = MakeWad(WadFormat::Pwad, {{"MAP01", ""},
                                              {"THINGS", PatternBytes(10, 1)},
                                              {"things", PatternBytes(5, 2)},
                                              {"A.B", PatternBytes(3, 3)}});
  return wad;
}
const std::string SmallPwadList =
    "MAP01,12,0\r\nTHINGS,12,10\r\nTHINGS1,22,5\r\nA_B,27,3\r\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the last line ends with LF";
  return lines;
}

TEST(ListCommand, TheListGoesToStandardOutputOrIntoTheListFileAlike) {
  TempDir dir;
  dir.Write("GAME.WAD", SmallPwad());
  dir.Write("GAME.LST", "an old list, replaced");
  ToolRun toOutput = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "");
  EXPECT_EQ(toOutput.exitCode, 0);
  EXPECT_EQ(toOutput.output, SmallPwadList);
  EXPECT_EQ(Lines(toOutput.error),
            (std::vector<std::string>{
                "wadextract: GAME.WAD: entry 2 \"THINGS\" written as THINGS1: "
                "a repeat, after the marker \"MAP01\" (entry 0)",
                "wadextract: GAME.WAD: entry 3 \"A.B\" written as A_B"}));

  // The system's own paths, shown as given: relative with "..", absolute.
  ToolRun intoFile = RunToolWith(
      dir.path(), {"--list", "./SUB/../GAME.WAD", dir.Path("GAME.LST")}, "",
      [] { mkdir("SUB", 0755); });
  EXPECT_EQ(intoFile.exitCode, 0);
  EXPECT_EQ(intoFile.output, "");
  EXPECT_EQ(dir.Read("GAME.LST"), SmallPwadList);
  EXPECT_EQ(Lines(intoFile.error).size(), 2u);
  EXPECT_EQ(intoFile.error.rfind("wadextract: ./SUB/../GAME.WAD: entry 2", 0),
            0u)
      << intoFile.error;
}

// Long names, spaces and characters beyond ASCII, as any command-line tool
// takes them, and no case folding of their own.
TEST(ListCommand, TakesTheSystemsOwnPaths) {
  TempDir dir;
  const std::string folder = "Long Folder \xC3\xA9t\xC3\xA9";  // été
  mkdir(dir.Path(folder).c_str(), 0755);
  dir.Write(folder + "/freedoom-like game.wad", SmallPwad());
  ToolRun run = RunToolWith(dir.path(),
                            {"--list", folder + "/freedoom-like game.wad",
                             dir.Path(folder) + "/the list of lumps.lst"},
                            "");
  EXPECT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(dir.Read(folder + "/the list of lumps.lst"), SmallPwadList);
  ToolRun folded = RunToolWith(
      dir.path(), {"--list", folder + "/FREEDOOM-LIKE GAME.WAD"}, "");
  EXPECT_EQ(folded.exitCode, 1);
  EXPECT_EQ(folded.error, "wadextract: " + folder +
                              "/FREEDOOM-LIKE GAME.WAD: No such file or "
                              "directory\n");
}

TEST(ListCommand, EveryFormatAndAnEmptyDirectory) {
  struct Case {
    std::string what;
    std::string wad;
    std::string list;
  };
  const std::vector<Case> cases = {
      {"IWAD", MakeWad(WadFormat::Iwad, {{"PLAYPAL", "pal"}, {"E1M1", ""}}),
       "PLAYPAL,12,3\r\nE1M1,15,0\r\n"},
      {"WAD2", MakeWad(WadFormat::Wad2, {{"conchars", "cc"}, {"palette", "p"}}),
       "CONCHARS,12,2\r\nPALETTE,14,1\r\n"},
      // A 16-byte name without a NUL is taken whole, then cut to 8.
      {"WAD3", MakeWad(WadFormat::Wad3, {{"{BLUEWATER_LONG1", "xyz"}}),
       "{BLUEWAT,12,3\r\n"},
      {"no entries", MakeWad(WadFormat::Pwad, {}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("GAME.WAD", c.wad);
    ToolRun run = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "");
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(run.output, c.list);
  }
}

TEST(ListCommand, UsageErrorsAreOneLineAndExitCode2) {
  TempDir dir;
  dir.Write("GAME.WAD", SmallPwad());
  const std::vector<std::vector<std::string>> cases = {
      {"--list"},
      {"--list", "GAME.WAD", "GAME.LST", "RAW"},
      {"--list", "--help", "GAME.WAD"},
      {"--list", "--version", "GAME.WAD"},
      {"--help", "--list", "GAME.WAD"},
      {"--version", "-x", "--list", "GAME.WAD"},
      {"--list", "--list", "GAME.WAD"},
      {"--list", "--bogus", "GAME.WAD"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.size() > 1 ? arguments[1] : arguments[0]);
    ToolRun run = RunToolWith(dir.path(), arguments, "");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(Lines(run.error).size(), 1u) << run.error;
    EXPECT_NE(run.error.find("wadextract --list WAD-FILE [LIST-FILE]"),
              std::string::npos);
  }
  EXPECT_FALSE(dir.Exists("GAME.LST"));
}

TEST(ListCommand, FailuresAreOneLineExitCode1AndWriteNoList) {
  const std::string wad = SmallPwad();
  struct Case {
    std::string what;
    std::string wadBytes;  // GAME.WAD's bytes
    std::vector<std::string> arguments;
    std::string line;  // what standard error holds
    std::function<void(const TempDir&)> prepare = {};
  };
  auto header = [](const std::string& magic, std::int32_t count,
                   std::int32_t offset) {
    return HeaderBytes(magic, count, offset) + std::string(32, 'x');
  };
  const std::vector<Case> cases = {
      {"a missing file",
       wad,
       {"--list", "NONE.WAD", "GAME.LST"},
       "wadextract: NONE.WAD: No such file or directory"},
      // A name is shown as given: `\` stays, a control character is escaped.
      {"a missing directory",
       wad,
       {"--list", "SUB/GAME\\\x01.WAD", "GAME.LST"},
       "wadextract: SUB/GAME\\\\x01.WAD: No such file or directory"},
      {"a file as a directory",
       wad,
       {"--list", "GAME.WAD/GAME.WAD", "GAME.LST"},
       "wadextract: GAME.WAD/GAME.WAD: Not a directory"},
      {"the list file is the WAD",
       wad,
       {"--list", "GAME.WAD", "./GAME.WAD"},
       "wadextract: ./GAME.WAD: Is the WAD file itself"},
      {"the list file is a link to the WAD",
       wad,
       {"--list", "GAME.WAD", "WADLINK"},
       "wadextract: WADLINK: Is the WAD file itself",
       [](const TempDir& dir) {
         link(dir.Path("GAME.WAD").c_str(), dir.Path("WADLINK").c_str());
       }},
      {"a list file in a missing directory",
       wad,
       {"--list", "GAME.WAD", "SUB/GAME.LST"},
       "wadextract: SUB/GAME.LST: No such file or directory"},
      {"a WAD that is a directory",
       wad,
       {"--list", "SUB.WAD", "GAME.LST"},
       "wadextract: SUB.WAD: Is a directory",
       [](const TempDir& dir) { mkdir(dir.Path("SUB.WAD").c_str(), 0755); }},
      {"a WAD that is a FIFO",
       wad,
       {"--list", "FIFO.WAD", "GAME.LST"},
       "wadextract: FIFO.WAD: Not a regular file",
       [](const TempDir& dir) { mkfifo(dir.Path("FIFO.WAD").c_str(), 0644); }},
      {"a list file that is a directory",
       wad,
       {"--list", "GAME.WAD", "SUB.LST"},
       "wadextract: SUB.LST: Is a directory",
       [](const TempDir& dir) { mkdir(dir.Path("SUB.LST").c_str(), 0755); }},
      {"a list file that is a FIFO",
       wad,
       {"--list", "GAME.WAD", "FIFO.LST"},
       "wadextract: FIFO.LST: Not a regular file",
       [](const TempDir& dir) { mkfifo(dir.Path("FIFO.LST").c_str(), 0644); }},
      {"a list file that names a folder",
       wad,
       {"--list", "GAME.WAD", "./"},
       "wadextract: ./: Is a directory"},
      {"a read-only list file",
       wad,
       {"--list", "GAME.WAD", "GAME.LST"},
       "wadextract: GAME.LST: Read-only file, not replaced",
       [](const TempDir& dir) { chmod(dir.Path("GAME.LST").c_str(), 0444); }},
      {"an empty list file name",
       wad,
       {"--list", "GAME.WAD", ""},
       "wadextract: LIST-FILE is empty or blank"},
      {"a blank list file name",
       wad,
       {"--list", "GAME.WAD", " "},
       "wadextract: LIST-FILE is empty or blank"},
      {"a list file name of two quotes",
       wad,
       {"--list", "GAME.WAD", "\"\""},
       "wadextract: LIST-FILE is empty or blank"},
      {"too short for a header",
       "PWAD\1\0\0",
       {"--list", "GAME.WAD"},
       "wadextract: GAME.WAD: too short for a header"},
      {"an empty file",
       "",
       {"--list", "GAME.WAD", "GAME.LST"},
       "wadextract: GAME.WAD: too short for a header"},
      {"another magic",
       header("ZWAD", 0, 12),
       {"--list", "GAME.WAD"},
       "wadextract: GAME.WAD: not a WAD file (magic \"ZWAD\")"},
      {"a negative count",
       header("IWAD", -1, 12),
       {"--list", "GAME.WAD", "GAME.LST"},
       "wadextract: GAME.WAD: negative entry count"},
      {"a negative offset",
       header("PWAD", 1, -12),
       {"--list", "GAME.WAD"},
       "wadextract: GAME.WAD: negative directory offset"},
      {"a directory past the end",
       header("WAD2", 2, 12),
       {"--list", "GAME.WAD", "GAME.LST"},
       "wadextract: GAME.WAD: directory does not fit in the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("GAME.WAD", c.wadBytes);
    dir.Write("GAME.LST", "the old list");
    if (c.prepare) c.prepare(dir);
    ToolRun run = RunToolWith(dir.path(), c.arguments, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, c.line + "\n");
    EXPECT_EQ(dir.Read("GAME.LST"), "the old list") << "never emptied";
    EXPECT_EQ(dir.Read("GAME.WAD"), c.wadBytes);
    EXPECT_FALSE(dir.Exists("GAME.LST.new")) << "the new file is removed";
  }
}

// A WAD over 2 GiB (a sparse file): its whole length counts for the cut and
// the checks, and what lies beyond byte 2147483647 is left out or damaged.
TEST(ListCommand, AWadOverTwoGiB) {
  constexpr off_t ThreeGiB = off_t{3} << 30;
  struct Case {
    std::string what;
    std::string start;  // the file's first bytes
    std::string output;
    std::string error;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {"entries up to the last position",
       CraftWad(WadFormat::Pwad, {{12, 4, "FIRST"},
                                  {2147483000, 1000, "FAR"},
                                  {2147483640, 7, "LAST"}}),
       "FIRST,12,4\r\nLAST,2147483640,7\r\n",
       "wadextract: BIG.WAD: entry 1 \"FAR\" left out: it reaches beyond byte "
       "2147483647, which the extraction cannot read\n",
       0},
      {"a directory that ends beyond the last position",
       HeaderBytes("PWAD", 1, 2147483632), "",
       "wadextract: BIG.WAD: directory ends beyond byte 2147483647\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("BIG.WAD", c.start);
    ASSERT_EQ(truncate(dir.Path("BIG.WAD").c_str(), ThreeGiB), 0);
    ToolRun run = RunToolWith(dir.path(), {"--list", "BIG.WAD"}, "");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.error, c.error);
  }
}

// Standard output, once the list is made, refuses it: a full disk, a pipe
// whose reader is gone.
TEST(ListCommand, AFailedWriteToStandardOutputIsExitCode1) {
  TempDir dir;
  dir.Write("GAME.WAD", SmallPwad());
  const std::vector<std::pair<std::string, std::function<void()>>> cases = {
      {"/dev/full",
       [] {
         int full = open("/dev/full", O_WRONLY);
         dup2(full, 1);
       }},
      {"a closed pipe",
       [] {
         int ends[2];
         if (pipe(ends) != 0) _exit(99);
         dup2(ends[1], 1);
         close(ends[0]);
       }},
  };
  for (const auto& [what, redirect] : cases) {
    SCOPED_TRACE(what);
    ToolRun run = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "", redirect);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.error,
              "wadextract: standard output: the list could not be written\n");
  }
}

// LIST-FILE is replaced, never written in place: a link at its name is
// replaced rather than followed, and a hard link to the old list keeps the
// old list.
TEST(ListCommand, TheListFileIsReplacedNotWrittenInPlace) {
  TempDir dir;
  dir.Write("VICTIM.LST", "keep me");
  dir.Write("OLD.LST", "the old list");
  dir.Write("GAME.WAD", SmallPwad());
  symlink(dir.Path("VICTIM.LST").c_str(), dir.Path("LINK.LST").c_str());
  link(dir.Path("OLD.LST").c_str(), dir.Path("KEPT.LST").c_str());
  for (const char* name : {"LINK.LST", "OLD.LST"}) {
    SCOPED_TRACE(name);
    ToolRun run = RunToolWith(dir.path(), {"--list", "GAME.WAD", name}, "");
    EXPECT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(dir.Read(name), SmallPwadList);
  }
  struct stat status;
  ASSERT_EQ(lstat(dir.Path("LINK.LST").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode)) << "the link itself is replaced";
  EXPECT_EQ(dir.Read("VICTIM.LST"), "keep me");
  EXPECT_EQ(dir.Read("KEPT.LST"), "the old list");
  // A name as long as the system takes: the new file beside it gets a
  // short name of its own.
  const std::string longest(255, 'L');
  ToolRun toLongest =
      RunToolWith(dir.path(), {"--list", "GAME.WAD", longest}, "");
  EXPECT_EQ(toLongest.exitCode, 0) << toLongest.error;
  EXPECT_EQ(dir.Read(longest), SmallPwadList);
  EXPECT_FALSE(dir.Exists("wadextract-list.new"));
  // A character device is written as it is, never replaced.
  ToolRun toNull =
      RunToolWith(dir.path(), {"--list", "GAME.WAD", "/dev/null"}, "");
  EXPECT_EQ(toNull.exitCode, 0) << toNull.error;
  ASSERT_EQ(lstat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Standard output that is the WAD or the list: refused before a byte of
// either is read or written, whichever way it was opened.
TEST(ListCommand, StandardOutputThatIsTheWadOrTheListIsRefused) {
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::function<void()> redirect;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"1<>GAME.WAD",
       {"--list", "GAME.WAD"},
       [] { dup2(open("GAME.WAD", O_RDWR), 1); },
       "wadextract: GAME.WAD: Is also standard output\n"},
      {">>GAME.WAD",
       {"--list", "GAME.WAD", "GAME.LST"},
       [] { dup2(open("GAME.WAD", O_WRONLY | O_APPEND), 1); },
       "wadextract: GAME.WAD: Is also standard output\n"},
      {">>GAME.LST",
       {"--list", "GAME.WAD", "GAME.LST"},
       [] { dup2(open("GAME.LST", O_WRONLY | O_APPEND), 1); },
       "wadextract: GAME.LST: Is also standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("GAME.WAD", SmallPwad());
    dir.Write("GAME.LST", "the old list");
    ToolRun run = RunToolWith(dir.path(), c.arguments, "", c.redirect);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(dir.Read("GAME.WAD"), SmallPwad());
    EXPECT_EQ(dir.Read("GAME.LST"), "the old list");
  }
}

// A list file that the disk cannot hold (a file-size limit stands for the
// full disk): its line, exit code 1, the old list kept and no part of the
// new one left.
TEST(ListCommand, AListFileTheDiskCannotHoldIsExitCode1) {
  TempDir dir;
  // Names of their own, so that no note is written: standard error is a
  // file under the same limit.
  std::vector<Lump> lumps;
  for (int i = 0; i < 2000; ++i)
    lumps.push_back({"LUMP" + std::to_string(i), ""});
  dir.Write("GAME.WAD", MakeWad(WadFormat::Pwad, lumps));
  const ToolRun whole = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "");
  ASSERT_GT(whole.output.size(), 20000u);
  dir.Write("GAME.LST", "the old list");
  ToolRun run =
      RunToolWith(dir.path(), {"--list", "GAME.WAD", "GAME.LST"}, "", [] {
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error, "wadextract: GAME.LST: File too large\n");
  EXPECT_EQ(dir.Read("GAME.LST"), "the old list");
  EXPECT_FALSE(dir.Exists("GAME.LST.new")) << "the new file is removed";
}

// A signal that ends the run while the list is written (a timer's, at
// several moments) leaves the old list or the whole new one, never part
// of one.
TEST(ListCommand, AnInterruptedRunLeavesTheOldListOrTheNewOne) {
  TempDir dir;
  dir.Write("GAME.WAD", MakeWad(WadFormat::Pwad,
                                std::vector<Lump>(200000, {"THINGS", ""})));
  const ToolRun whole = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "");
  ASSERT_EQ(whole.exitCode, 0);
  int interrupted = 0;
  for (int milliseconds : {5, 20, 40, 80, 160}) {
    SCOPED_TRACE(milliseconds);
    dir.Write("GAME.LST", "the old list");
    const ToolRun run = RunToolWith(
        dir.path(), {"--list", "GAME.WAD", "GAME.LST"}, "", [milliseconds] {
          itimerval timer{};
          timer.it_value.tv_usec = milliseconds * 1000;
          setitimer(ITIMER_REAL, &timer, nullptr);
        });
    const std::string list = dir.Read("GAME.LST");
    if (run.signal != 0) ++interrupted;
    EXPECT_TRUE(list == "the old list" || list == whole.output)
        << list.size() << " bytes";
    if (run.signal == 0) {
      EXPECT_EQ(list, whole.output);
    }
  }
  EXPECT_GT(interrupted, 0) << "no timer ended a run before its end";
}

TEST(ListCommand, LeavesTheTerminalUntouched) {
  TempDir dir;
  dir.Write("GAME.WAD", MakeWad(WadFormat::Iwad, {{"PLAYPAL", "pal"}}));
  PtyOptions options;
  options.arguments = {"--list", "GAME.WAD", "GAME.LST"};
  PtyScreen screen(dir.path(), options);
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(screen.Output(), "") << "nothing sent to the terminal";
  EXPECT_EQ(dir.Read("GAME.LST"), "PLAYPAL,12,3\r\n");
}

// Freedoom's WADs through both steps, as the README shows them: every lump
// comes out as its own file holding the lump's bytes.
TEST(ListCommand, TheRoundTripOnFreedoom) {
  const std::vector<std::pair<std::string, std::string>> wads = {
      {"freedoom1.wad", "FREEDM1"}, {"freedoom2.wad", "FREEDM2"}};
  for (const auto& [source, name] : wads) {
    SCOPED_TRACE(source);
    if (!std::filesystem::exists(FreedoomWad(source))) {
      GTEST_SKIP() << FreedoomWad(source)
                   << " is missing: Debian's package freedoom has it "
                      "(scripts/install-deps.sh installs it)";
    }
    const std::string wad = FileBytes(FreedoomWad(source));
    TempDir dir;
    dir.Write(name + ".WAD", wad);
    ToolRun list =
        RunToolWith(dir.path(), {"--list", name + ".WAD", name + ".LST"}, "");
    ASSERT_EQ(list.exitCode, 0) << list.error;
    EXPECT_EQ(list.output, "");
    ToolRun extraction =
        RunToolWith(dir.path(), {name + ".WAD", name + ".LST", "LMP"}, "");
    ASSERT_EQ(extraction.exitCode, 0) << extraction.output.substr(0, 2000);
    ExpectEveryLumpExtracted(dir.path(), wad, dir.Read(name + ".LST"), "LMP",
                             2);
  }
}

}  // namespace
