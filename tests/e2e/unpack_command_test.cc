// wadextract --unpack, the real program on real files: Freedoom's WADs from
// where Debian installs them, every form of path, and each way a run can
// fail (a damaged WAD, a full disk, what stands in FOLDER already).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/wad_round_trip.h"

namespace {

namespace fs = std::filesystem;

// A PWAD with a marker, a repeat and a name that must change.
std::string SmallWad() {
  return MakeWad(WadFormat::Pwad, {{"MAP01", ""},
                                   {"THINGS", PatternBytes(10, 1)},
                                   {"things", PatternBytes(5, 2)},
                                   {"A.B", PatternBytes(3, 3)}});
}
const char* const SmallWadList =
    "MAP01,12,0\r\nTHINGS,12,10\r\nTHINGS1,22,5\r\nA_B,27,3\r\n";

// After an unpack of the Doom WAD `wad` into `folder`: one file per lump,
// named as LUMPS.LST says and holding the lump's bytes as an independent
// reading of the directory finds them, and nothing else but LUMPS.LST and
// `others` more.
void ExpectUnpacked(const std::string& folder, const std::string& wad,
                    std::size_t others) {
  const std::string list = FileBytes(fs::path(folder) / "LUMPS.LST");
  const std::vector<std::string> names = ListedNames(list);
  const std::vector<std::string> lumps = DoomLumpBytes(wad);
  ASSERT_EQ(names.size(), lumps.size());
  for (std::size_t i = 0; i < lumps.size(); ++i) {
    const fs::path file = fs::path(folder) / (names[i] + ".LMP");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(FileBytes(file), lumps[i]) << "entry " << i << ", " << names[i];
  }
  EXPECT_EQ(static_cast<std::size_t>(
                std::distance(fs::directory_iterator(folder), {})),
            lumps.size() + 1 + others);
}

// Every file below `root` with its contents, and each folder and link.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
      files[path] = "<link>";
    } else if (entry.is_regular_file()) {
      files[path] = FileBytes(path);
    } else {
      files[path] = "<dir>";
    }
  }
  return files;
}

TEST(Unpack, FreedoomFromWhereItIsInstalled) {
  for (const char* name : {"freedoom1", "freedoom2", "freedm"}) {
    SCOPED_TRACE(name);
    const std::string installed = FreedoomWad(std::string(name) + ".wad");
    if (!fs::exists(installed)) {
      GTEST_SKIP() << installed << " is missing (scripts/install-deps.sh "
                   << "installs Debian's freedoom and freedm)";
    }
    TempDir dir;
    ToolRun unpack = RunToolWith(dir.path(), {"--unpack", installed}, "");
    ASSERT_EQ(unpack.exitCode, 0) << unpack.error.substr(0, 2000);
    EXPECT_EQ(unpack.output, "");
    const std::string folder = dir.Path(name);
    ToolRun list = RunToolWith(dir.path(), {"--list", installed}, "");
    ASSERT_EQ(list.exitCode, 0) << list.error.substr(0, 2000);
    EXPECT_EQ(dir.Read(std::string(name) + "/LUMPS.LST"), list.output);
    ASSERT_FALSE(list.error.empty()) << "Freedoom has names to change";
    EXPECT_EQ(dir.Read(std::string(name) + "/NOTES.TXT"), list.error);
    // Redirected: the notes as --list writes them, then the summary.
    ASSERT_EQ(unpack.error.substr(0, list.error.size()), list.error);
    const std::string summary = unpack.error.substr(list.error.size());
    EXPECT_EQ(summary.rfind("wadextract: " + installed + ": ", 0), 0u)
        << summary;
    EXPECT_NE(summary.find(" bytes into " + std::string(name) + " ("),
              std::string::npos)
        << summary;
    EXPECT_EQ(summary.find('\n'), summary.size() - 1) << summary;
    ExpectUnpacked(folder, FileBytes(installed), 1);
  }
}

TEST(Unpack, EveryFormOfPath) {
  struct Case {
    const char* what;
    std::string start;  // the current directory, below the test's own
    std::string wad;    // where the WAD is, below the test's own
    std::vector<std::string> arguments;  // after --unpack; "@" is the test's
    std::string folder;                  // where the files land
  };
  const std::vector<Case> cases = {
      {"relative, FOLDER by default",
       "",
       "wads/Game.wad",
       {"wads/Game.wad"},
       "Game"},
      {"absolute",
       "work",
       "wads/GAME.WAD",
       {"@/wads/GAME.WAD", "@/out"},
       "out"},
      {"..",
       "work/deeper",
       "wads/g.wad",
       {"../../wads/g.wad", "../out"},
       "work/out"},
      {"spaces",
       "",
       "My WADs/Game One.wad",
       {"My WADs/Game One.wad"},
       "Game One"},
      {"non-ASCII",
       "",
       "Jeux/Über Doom.wad",
       {"Jeux/Über Doom.wad", "Dossier é"},
       "Dossier é"},
      {"FOLDER ending in /", "", "a.wad", {"a.wad", "x/"}, "x"},
      {"a long name",
       "",
       "a wad with a name far longer than eight.wad",
       {"a wad with a name far longer than eight.wad"},
       "a wad with a name far longer than eight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    fs::create_directories(dir.Path(c.start));
    fs::create_directories(fs::path(dir.Path(c.wad)).parent_path());
    dir.Write(c.wad, SmallWad());
    std::vector<std::string> arguments = {"--unpack"};
    for (std::string argument : c.arguments) {
      if (argument[0] == '@') argument = dir.path() + argument.substr(1);
      arguments.push_back(argument);
    }
    ToolRun run = RunToolWith(dir.Path(c.start), arguments, "");
    ASSERT_EQ(run.exitCode, 0) << run.error;
    EXPECT_EQ(dir.Read(c.folder + "/LUMPS.LST"), SmallWadList);
    ExpectUnpacked(dir.Path(c.folder), SmallWad(), 1);
  }
}

TEST(Unpack, UsageErrorsAreExitCode2) {
  TempDir dir;
  dir.Write("DOOM2", SmallWad());
  const std::vector<std::vector<std::string>> cases = {
      {"--unpack"},
      {"--unpack", "A.WAD", "B", "C"},
      {"--unpack", "DOOM2"},
      {"--unpack", "-x", "A.WAD"},
  };
  for (const auto& arguments : cases) {
    ToolRun run = RunToolWith(dir.path(), arguments, "");
    EXPECT_EQ(run.exitCode, 2) << arguments.back();
    EXPECT_EQ(run.error.rfind("wadextract: ", 0), 0u) << run.error;
    EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << run.error;
  }
  EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
}

// Each failure is one line and exit code 1; what it leaves is checked in
// the case.
// A message's name as the program under test joins FOLDER and a name made
// in it ("out/NAME" written in the cases).
std::string InHostSpelling(std::string line) {
  for (std::size_t at = line.find("out/"); at != std::string::npos;
       at = line.find("out/", at + 4)) {
    line[at + 3] = ProgramPathSeparator();
  }
  return line;
}

TEST(Unpack, FailuresAreOneLineAndLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> plant;
    std::vector<std::string> arguments;  // after --unpack
    std::string line;
  };
  const std::vector<Case> cases = {
      {"a damaged WAD",
       [](const TempDir& d) { d.Write("bad.wad", "PWAD\x10\0\0\0"); },
       {"bad.wad"},
       "wadextract: bad.wad: too short for a header\n"},
      {"a missing WAD",
       [](const TempDir&) {},
       {"none.wad"},
       "wadextract: none.wad: No such file or directory\n"},
      {"WAD-FILE a folder",
       [](const TempDir& d) { fs::create_directory(d.Path("dir.wad")); },
       {"dir.wad", "out"},
       "wadextract: dir.wad: Is a directory\n"},
      {"FOLDER a file",
       [](const TempDir& d) { d.Write("out", "mine"); },
       {"g.wad", "out"},
       "wadextract: out: Not a directory\n"},
      {"FOLDER's parent missing",
       [](const TempDir&) {},
       {"g.wad", "no/out"},
       "wadextract: no/out: No such file or directory\n"},
      {"a read-only file in FOLDER",
       [](const TempDir& d) {
         fs::create_directory(d.Path("out"));
         d.Write("out/THINGS.LMP", "old");
         chmod(d.Path("out/THINGS.LMP").c_str(), 0444);
       },
       {"g.wad", "out"},
       "wadextract: out/THINGS.LMP: Read-only file, not replaced\n"},
      {"a lump that would be the WAD itself",
       [](const TempDir& d) {
         fs::create_directory(d.Path("out"));
         fs::rename(d.Path("g.wad"), d.Path("out/THINGS1.LMP"));
       },
       {"out/THINGS1.LMP", "out"},
       "wadextract: out/THINGS1.LMP: Is the WAD file itself\n"},
      {"the WAD linked in as the list",
       [](const TempDir& d) {
         fs::create_directory(d.Path("out"));
         fs::create_hard_link(d.Path("g.wad"), d.Path("out/LUMPS.LST"));
       },
       {"g.wad", "out"},
       "wadextract: out/LUMPS.LST: Is the WAD file itself\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("g.wad", SmallWad());
    c.plant(dir);
    const auto before = Snapshot(dir.path());
    std::vector<std::string> arguments = {"--unpack"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ToolRun run = RunToolWith(dir.path(), arguments, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.error, InHostSpelling(c.line));
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Snapshot(dir.path()), before) << "nothing made or changed";
  }
}

// A link standing at a lump's name is refused before anything is written,
// wherever it leads.
TEST(Unpack, ALinkInTheFolderIsNeitherFollowedNorReplaced) {
  TempDir dir;
  dir.Write("g.wad", SmallWad());
  fs::create_directory(dir.Path("out"));
  dir.Write("victim", "keep me");
  fs::create_symlink("../victim", dir.Path("out/A_B.LMP"));
  const auto before = Snapshot(dir.path());
  ToolRun run = RunToolWith(dir.path(), {"--unpack", "g.wad", "out"}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(
      run.error,
      InHostSpelling("wadextract: out/A_B.LMP: Is a link, not followed\n"));
  EXPECT_EQ(Snapshot(dir.path()), before) << "nothing made or changed";
}

// A file-size limit stands for the full disk: the lumps written stay, the
// one that did not fit is removed, and the line says how many were written.
TEST(Unpack, AFullDiskKeepsTheLumpsWrittenAndSaysHowMany) {
  TempDir dir;
  const std::string wad =
      MakeWad(WadFormat::Iwad, {{"SMALL", PatternBytes(100)},
                                {"LARGE", PatternBytes(70000)},
                                {"NEVER", PatternBytes(10)}});
  dir.Write("g.wad", wad);
  ToolRun run = RunToolWith(dir.path(), {"--unpack", "g.wad"}, "", [] {
    rlimit limit{50000, 50000};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.error,
            "wadextract: g/LARGE.LMP: File too large; 1 of 3 lumps written\n");
  EXPECT_EQ(dir.Read("g/SMALL.LMP"), PatternBytes(100));
  EXPECT_FALSE(dir.Exists("g/LARGE.LMP"));
  EXPECT_FALSE(dir.Exists("g/NEVER.LMP"));
  EXPECT_FALSE(dir.Exists("g/LUMPS.LST"));
}

TEST(Unpack, AFolderThereAlreadyKeepsWhatIsNotALumpOfTheWad) {
  TempDir dir;
  dir.Write("g.wad", SmallWad());
  fs::create_directory(dir.Path("g"));
  dir.Write("g/THINGS.LMP", "an older lump, longer than the new one");
  dir.Write("g/MINE.TXT", "mine");
  ToolRun run = RunToolWith(dir.path(), {"--unpack", "g.wad"}, "");
  ASSERT_EQ(run.exitCode, 0) << run.error;
  EXPECT_EQ(dir.Read("g/MINE.TXT"), "mine");
  ExpectUnpacked(dir.Path("g"), SmallWad(), 2);
}

// On a terminal: a progress line rewritten in place, then the summary in
// its stead; the notes only in NOTES.TXT.
TEST(Unpack, OnATerminalTheProgressLineGivesWayToTheSummary) {
  TempDir dir;
  dir.Write("g.wad", SmallWad());
  PtyOptions options;
  options.arguments = {"--unpack", "g.wad"};
  PtyScreen screen(dir.path(), options);
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_NE(screen.Output().find("\rwadextract: 4 of 4 lumps, 18 of 18 bytes"),
            std::string::npos)
      << screen.Output();
  EXPECT_EQ(screen.Row(1),
            "wadextract: g.wad: 4 lumps, 18 bytes into g (2 renamed, 0 cut, 0 "
            "left out)");
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_EQ(screen.Output().find("entry"), std::string::npos);
  EXPECT_NE(dir.Read("g/NOTES.TXT").find("entry 3 \"A.B\" written as A_B"),
            std::string::npos);
}

}  // namespace
