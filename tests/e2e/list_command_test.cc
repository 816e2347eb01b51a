// wadextract --list on small crafted WADs and on Freedoom's: both forms of
// output, usage errors, damaged and missing files, refused list files, failed
// writes, the terminal left alone, and the round trip through the extraction.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

  // Names as the first question takes them: case and drive C: as there.
  ToolRun intoFile =
      RunToolWith(dir.path(), {"--list", " c:game.wad", "\\game.lst"}, "");
  EXPECT_EQ(intoFile.exitCode, 0);
  EXPECT_EQ(intoFile.output, "");
  EXPECT_EQ(dir.Read("GAME.LST"), SmallPwadList);
  EXPECT_EQ(Lines(intoFile.error).size(), 2u);
  EXPECT_EQ(intoFile.error.rfind("wadextract: c:game.wad: entry 2", 0), 0u)
      << intoFile.error;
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
      {"--list", "GAME.WAD,X"},             // "Redo from start" at the question
      {"--list", "GAME.WAD", "GAME.LST,"},  // the second name too
      {"--list", "\"GAME.WAD\" X"},
      {"--list", "GAME\x01.WAD"},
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
       "wadextract: NONE.WAD: File not found"},
      {"a missing directory",
       wad,
       {"--list", "SUB\\GAME.WAD", "GAME.LST"},
       "wadextract: SUB\\x5CGAME.WAD: Path not found"},
      {"a long name",
       wad,
       {"--list", "freedoom1.wad", "GAME.LST"},
       "wadextract: freedoom1.wad: Bad file name: names have at most 8 "
       "characters, a full stop and 3"},
      {"another drive",
       wad,
       {"--list", "D:GAME.WAD", "GAME.LST"},
       "wadextract: D:GAME.WAD: Device unavailable"},
      {"the list file is the WAD",
       wad,
       {"--list", "GAME.WAD", "game.wad"},
       "wadextract: game.wad: File already open"},
      {"a list file with a long name",
       wad,
       {"--list", "GAME.WAD", "RESOURCES.LIST"},
       "wadextract: RESOURCES.LIST: Bad file name: names have at most 8 "
       "characters, a full stop and 3"},
      {"a list file in a missing directory",
       wad,
       {"--list", "GAME.WAD", "SUB\\GAME.LST"},
       "wadextract: SUB\\x5CGAME.LST: Path not found"},
      {"a WAD that is a directory",
       wad,
       {"--list", "SUB.WAD", "GAME.LST"},
       "wadextract: SUB.WAD: Path/File access error",
       [](const TempDir& dir) { mkdir(dir.Path("SUB.WAD").c_str(), 0755); }},
      {"a read-only list file",
       wad,
       {"--list", "GAME.WAD", "GAME.LST"},
       "wadextract: GAME.LST: Path/File access error",
       [](const TempDir& dir) { chmod(dir.Path("GAME.LST").c_str(), 0444); }},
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

// The list file is made as an output is: a link that leads out of the start
// directory is refused, and the file it leads to kept.
TEST(ListCommand, TheListFileStaysInTheStartDirectory) {
  TempDir outer;
  outer.Write("VICTIM.LST", "keep me");
  const std::string start = outer.Path("START");
  mkdir(start.c_str(), 0755);
  symlink(outer.Path("VICTIM.LST").c_str(), (start + "/OUTLINK.LST").c_str());
  outer.Write("START/GAME.WAD", SmallPwad());
  ToolRun run = RunToolWith(start, {"--list", "GAME.WAD", "OUTLINK.LST"}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Lines(run.error).size(), 1u);
  EXPECT_EQ(run.error.rfind("wadextract: OUTLINK.LST: ", 0), 0u) << run.error;
  EXPECT_EQ(outer.Read("VICTIM.LST"), "keep me");
}

// A list file that the disk cannot hold (a file-size limit stands for the
// full disk): the one line, exit code 1, and no part of the list is left
// in the file.
TEST(ListCommand, AListFileTheDiskCannotHoldIsExitCode1) {
  TempDir dir;
  dir.Write("GAME.WAD",
            MakeWad(WadFormat::Pwad, std::vector<Lump>(2000, {"THINGS", ""})));
  const ToolRun whole = RunToolWith(dir.path(), {"--list", "GAME.WAD"}, "");
  ASSERT_GT(whole.output.size(), 20000u);
  ToolRun run =
      RunToolWith(dir.path(), {"--list", "GAME.WAD", "GAME.LST"}, "", [] {
        rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error, "wadextract: GAME.LST: Disk full\n");
  EXPECT_EQ(dir.Read("GAME.LST"), "");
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
