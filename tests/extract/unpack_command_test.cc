// --unpack's own pieces: FOLDER's default name and the command line that
// gives it, the summary line, and the run over files held in memory (what
// it writes, where it stops, and what it leaves when it stops).
#include "extract/unpack_command.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extract/command_line.h"
#include "extract/command_mode.h"
#include "support/fake_host.h"
#include "support/memory_path_file_host.h"
#include "support/temp_dir.h"
#include "support/wad_round_trip.h"

namespace {

// The table runs both conventions on one system because the separators are an argument. With "/" a
// backslash or a colon belongs to the name. With "\\/:" each of the three characters ends the
// directory part, so "C:DOOM2.WAD" gives "DOOM2".
TEST(UnpackFolder, IsTheWadsNameWithoutItsExtension) {
  struct Case {
    const char* wad;
    const char* separators;
    const char* folder;  // "" for none
  };
  // The last full stop of the last component decides: "pack.tar.wad" loses ".wad" alone, "name."
  // loses its bare full stop, and the stop in "games.d/DOOM2" does not count, as it is in the
  // directory. An empty answer means that no name could be derived and the caller must ask for
  // one.
  const Case cases[] = {
      {"freedoom2.wad", "/", "freedoom2"},
      {"/usr/share/games/doom/freedoom2.wad", "/", "freedoom2"},
      {"../My Games/Doom II.WAD", "/", "Doom II"},
      {"pack.tar.wad", "/", "pack.tar"},
      {"name.", "/", "name"},
      {"DOOM2", "/", ""},  // the folder would be the WAD itself
      {"games.d/DOOM2", "/", ""},
      {".wad", "/", ""},  // a hidden file has no extension
      {"dir/", "/", ""},
      {"..", "/", ""},
      {"a\\b.wad", "/", "a\\b"},  // a backslash is a name's on POSIX
      {"C:\\GAMES\\DOOM2.WAD", "\\/:", "DOOM2"},
      {"C:DOOM2.WAD", "\\/:", "DOOM2"},
      {"\\\\server\\share\\x.wad", "\\/:", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultUnpackFolder(c.wad, c.separators), c.folder) << c.wad;
  }
}

// Wraps plain strings as arguments without a fault, with the same text in both text fields. A test
// that needs a fault sets it on the result afterwards.
std::vector<CommandArgument> Arguments(const std::vector<std::string>& given) {
  std::vector<CommandArgument> arguments;
  for (const std::string& g : given) {
    arguments.push_back({g, CommandArgument::Fault::None, g});
  }
  return arguments;
}

TEST(UnpackFolder, TheCommandLineGivesPathsAsTheyCame) {
  CommandLine line = ParseCommandLine(
      Arguments({"--unpack", "/usr/share/games/doom/freedoom2.wad"}));
  EXPECT_EQ(line.action, CommandLine::Action::Unpack);
  // With one name given, the second path is derived from it. The directory is dropped with the
  // extension, so the folder is a relative name and not a place beside the WAD.
  EXPECT_EQ(line.paths,
            (std::vector<ByteString>{"/usr/share/games/doom/freedoom2.wad",
                                     "freedoom2"}));

  // Not PC names: no upper case, any length, characters beyond the PC's.
  const std::string longName(300, 'x');
  // After "--" a name may begin with a hyphen; without it "-dé.wad" would stand where an option
  // can.
  std::vector<CommandArgument> arguments =
      Arguments({"--unpack", "--", "-dé.wad", longName});
  // Index 2 is the WAD's name, behind "--unpack" and "--". The fault is planted by hand to show
  // that --unpack accepts an argument marked this way and still passes its text on.
  arguments[2].fault = CommandArgument::Fault::NoPcCharacter;
  line = ParseCommandLine(arguments);
  EXPECT_EQ(line.action, CommandLine::Action::Unpack);
  EXPECT_EQ(line.paths, (std::vector<ByteString>{"-dé.wad", longName}));

  // A usage error is told by its exact text. Two rows are easy to miss: a name of one blank counts
  // as empty, and another option is refused whether it comes before or after --unpack.
  const struct {
    std::vector<std::string> arguments;
    const char* problem;
  } usage[] = {
      {{"--unpack"}, "--unpack needs the name of a WAD file"},
      {{"--unpack", "A.WAD", "B", "C"},
       "--unpack takes at most two names (\"C\" is a third)"},
      {{"--unpack", "DOOM2"},
       "--unpack needs FOLDER: \"DOOM2\" has no extension to drop for the "
       "folder's name"},
      {{"--unpack", "A.WAD", " "}, "--unpack takes no empty name"},
      {{"--unpack", "--list", "A.WAD"}, "--unpack takes no other option"},
      {{"--help", "--unpack", "A.WAD"}, "--unpack takes no other option"},
  };
  for (const auto& c : usage) {
    line = ParseCommandLine(Arguments(c.arguments));
    EXPECT_EQ(line.action, CommandLine::Action::UsageError) << c.problem;
    EXPECT_EQ(line.problem, c.problem);
  }
}

// The five numbers are lumps, bytes, renamed, cut and left out, in that order. They all differ
// here, so two fields swapped in the line would show.
TEST(UnpackSummary, SaysWhatWasWrittenAndWhere) {
  EXPECT_EQ(UnpackSummaryLine("/usr/share/games/doom/freedoom2.wad",
                              "freedoom2", {3649, 28592816, 334, 2, 1}),
            "wadextract: /usr/share/games/doom/freedoom2.wad: 3649 lumps, "
            "28592816 bytes into freedoom2 (334 renamed, 2 cut, 1 left out)");
  // A count of one takes the singular, and the control byte 1B in the folder's name is printed as
  // the four characters \x1B, so that a name cannot send control codes to a terminal.
  EXPECT_EQ(UnpackSummaryLine("ONE.WAD", "my\x1b dir", {1, 1, 0, 0, 0}),
            "wadextract: ONE.WAD: 1 lump, 1 byte into my\\x1B dir (0 renamed, "
            "0 cut, 0 left out)");
  // The first group is what is done so far and the second is the total; the line uses the lumps
  // and bytes of both.
  EXPECT_EQ(UnpackProgressLine({12, 300, 0, 0, 0}, {40, 1000, 0, 0, 0}),
            "wadextract: 12 of 40 lumps, 300 of 1000 bytes");
}

// A PWAD with a marker, a repeat, a name that must change, and a lump cut
// at the end of the file.
std::string SmallWad() {
  std::string wad = MakeWad(WadFormat::Pwad, {{"MAP01", ""},
                                              {"THINGS", PatternBytes(10, 1)},
                                              {"things", PatternBytes(5, 2)},
                                              {"A.B", PatternBytes(3, 3)}});
  return wad;
}
// Each row is name, offset, length. The data starts at 12, behind the header: THINGS fills 12 to
// 21, the repeat 22 to 26 (12 + 10) and A_B 27 to 29 (22 + 5). The marker has no bytes and shares
// offset 12. A change to SmallWad must be carried into this list, the notes and the total of 18
// bytes.
const char* const SmallWadList =
    "MAP01,12,0\r\nTHINGS,12,10\r\nTHINGS1,22,5\r\nA_B,27,3\r\n";
// Entries count from 0. "things" is reported in upper case, and that is what makes it a repeat of
// THINGS; the note names the marker before it to tell which of the two is meant.
const char* const SmallWadNotes =
    "wadextract: G.WAD: entry 2 \"THINGS\" written as THINGS1: a repeat, "
    "after the marker \"MAP01\" (entry 0)\n"
    "wadextract: G.WAD: entry 3 \"A.B\" written as A_B\n";

// Holds the files and the output of a run. Both outlive Run, so a test can run several times over
// the same files and look at what an earlier run left.
struct UnpackRig {
  MemoryPathFileHost paths;
  FakeStreams streams;
  // The failure's line, or "" when the run ended well.
  std::string Run(const std::string& wad, const std::string& folder) {
    // A CommandFailure becomes its line for the test to compare. An exception of another type
    // passes through and fails the test.
    try {
      RunUnpackCommand(paths, streams, wad, folder, "/");
    } catch (const CommandFailure& failure) {
      // By the time the handler runs, the command's locals have been unwound, so a handle still
      // open here was left behind by the failing run.
      EXPECT_EQ(paths.OpenHandles(), 0u);
      return failure.line;
    }
    EXPECT_EQ(paths.OpenHandles(), 0u);
    return "";
  }
};

TEST(UnpackRun, WritesEveryLumpTheListAndTheNotes) {
  for (bool console : {false, true}) {
    SCOPED_TRACE(console ? "on the console" : "redirected");
    UnpackRig rig;
    rig.streams.errorIsConsole = console;
    const std::string wad = SmallWad();
    rig.paths.PutFile("G.WAD", wad);
    EXPECT_EQ(rig.Run("G.WAD", "OUT"), "");
    const std::vector<std::string> lumps = DoomLumpBytes(wad);
    // Lump i is looked up under name i of the expected list, which ties the order of the list to
    // the order of the lumps in the WAD.
    const std::vector<std::string> names = ListedNames(SmallWadList);
    for (std::size_t i = 0; i < lumps.size(); ++i) {
      EXPECT_EQ(rig.paths.nodes.at("OUT/" + names[i] + ".LMP").bytes, lumps[i]);
    }
    EXPECT_EQ(rig.paths.nodes.at("OUT/LUMPS.LST").bytes, SmallWadList);
    EXPECT_EQ(rig.paths.nodes.at("OUT/NOTES.TXT").bytes, SmallWadNotes);
    // The WAD, the folder, the lumps, then LUMPS.LST and NOTES.TXT: 8 nodes for 4 lumps. The exact
    // count catches a stray file that the lookups above would miss.
    EXPECT_EQ(rig.paths.nodes.size(), 1 + 1 + lumps.size() + 2);
    const std::string summary =
        "wadextract: G.WAD: 4 lumps, 18 bytes into OUT (2 renamed, 0 cut, 0 "
        "left out)\n";
    if (console) {
      // Progress lines in place, blanked before the summary; no notes.
      const std::string progress = "wadextract: 4 of 4 lumps, 18 of 18 bytes";
      // The blanks are as many as the progress line has characters; fewer would leave its tail
      // visible to the right of a shorter line. The closing return puts the summary at the left
      // edge.
      const std::string last = "\r" + progress + "\r" +
                               std::string(progress.size(), ' ') + "\r" +
                               summary;
      // Must stop the test when it fails: the sizes are unsigned, so the subtraction below would
      // wrap and substr would throw.
      ASSERT_GE(rig.streams.error.size(), last.size());
      EXPECT_EQ(
          rig.streams.error.substr(rig.streams.error.size() - last.size()),
          last);
      // Each expected note contains the word "entry", so its absence shows that the notes went to
      // NOTES.TXT alone.
      EXPECT_EQ(rig.streams.error.find("entry"), std::string::npos);
    } else {
      // The comparison is of the whole stream, so a progress line in redirected output would fail
      // it.
      EXPECT_EQ(rig.streams.error, SmallWadNotes + summary);
    }
  }
}

TEST(UnpackRun, ADamagedWadMakesNoFolder) {
  UnpackRig rig;
  // Five bytes, fewer than the 12 of a header. The folder must still be missing afterwards, so the
  // WAD has to be read and checked before the folder is made.
  rig.paths.PutFile("BAD.WAD", "PWAD\x01");
  EXPECT_EQ(rig.Run("BAD.WAD", "OUT"),
            "wadextract: BAD.WAD: too short for a header\n");
  EXPECT_FALSE(rig.paths.Has("OUT"));
  EXPECT_EQ(rig.Run("NONE.WAD", "OUT"),
            "wadextract: NONE.WAD: No such file or directory\n");
  rig.paths.PutFolder("DIR.WAD");
  EXPECT_EQ(rig.Run("DIR.WAD", "OUT"), "wadextract: DIR.WAD: Is a directory\n");
  EXPECT_FALSE(rig.paths.Has("OUT"));
  // The command hands its failure over in the exception and prints nothing itself; printing it as
  // well would show the line twice to a caller that prints it.
  EXPECT_EQ(rig.streams.error, "");
}

TEST(UnpackRun, AFullDiskKeepsTheLumpsWrittenAndRemovesThePartOne) {
  UnpackRig rig;
  rig.paths.PutFile("G.WAD", SmallWad());
  rig.paths.spaceLeft = 12;  // THINGS whole, then 2 bytes of THINGS1
  EXPECT_EQ(rig.Run("G.WAD", "OUT"),
            "wadextract: OUT/THINGS1.LMP: No space left on device; 2 of 4 "
            "lumps written\n");
  // An empty lump gets a file too and is counted: MAP01 and THINGS are the "2 of 4" of the
  // message.
  EXPECT_TRUE(rig.paths.Has("OUT/MAP01.LMP"));
  EXPECT_EQ(rig.paths.nodes.at("OUT/THINGS.LMP").bytes, PatternBytes(10, 1));
  EXPECT_FALSE(rig.paths.Has("OUT/THINGS1.LMP"));
  // A list here would name lumps that are not in the folder.
  EXPECT_FALSE(rig.paths.Has("OUT/LUMPS.LST"));
}

// A_B is the last lump and NOTES.TXT is no lump at all, yet a bad one stops the run before MAP01
// is written. So the names are all checked first, in a pass of their own, and a refusal leaves the
// folder as it was.
TEST(UnpackRun, AFolderThereAlreadyIsLookedAtBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    // Runs once G.WAD and OUT are in place, and may therefore copy the WAD's node.
    std::function<void(MemoryPathFileHost&)> plant;
    const char* failure;  // "" when the run goes through
  };
  const Case cases[] = {
      {"the WAD itself under a lump's name",
       [](MemoryPathFileHost& p) { p.nodes["OUT/A_B.LMP"] = p.nodes["G.WAD"]; },
       "wadextract: OUT/A_B.LMP: Is the WAD file itself\n"},
      {"the WAD itself as the list",
       [](MemoryPathFileHost& p) {
         // The whole node is copied, not just its bytes, so that the path stands for the same file
         // as G.WAD and not for another file with equal contents.
         p.nodes["OUT/LUMPS.LST"] = p.nodes["G.WAD"];
       },
       "wadextract: OUT/LUMPS.LST: Is the WAD file itself\n"},
      {"a read-only lump",
       [](MemoryPathFileHost& p) {
         p.PutFile("OUT/THINGS.LMP", "old");
         p.nodes["OUT/THINGS.LMP"].readOnly = true;
       },
       "wadextract: OUT/THINGS.LMP: Read-only file, not replaced\n"},
      {"a link",
       [](MemoryPathFileHost& p) { p.Put("OUT/MAP01.LMP", PathKind::Link); },
       "wadextract: OUT/MAP01.LMP: Is a link, not followed\n"},
      {"a folder",
       [](MemoryPathFileHost& p) { p.Put("OUT/NOTES.TXT", PathKind::Folder); },
       "wadextract: OUT/NOTES.TXT: Is a directory\n"},
      {"a pipe",
       [](MemoryPathFileHost& p) { p.Put("OUT/A_B.LMP", PathKind::Pipe); },
       "wadextract: OUT/A_B.LMP: Not a regular file\n"},
      {"older lumps, replaced; other files, left",
       [](MemoryPathFileHost& p) {
         // Longer than the 10 new bytes on purpose: a write over the old file without emptying it
         // would leave a tail, and the comparison below would fail.
         p.PutFile("OUT/THINGS.LMP", "an older lump, longer than the new");
         p.PutFile("OUT/MINE.TXT", "mine");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnpackRig rig;
    rig.paths.PutFile("G.WAD", SmallWad());
    rig.paths.PutFolder("OUT");
    c.plant(rig.paths);
    // A copy, taken after the planting, so that it holds the planted file as well.
    const auto before = rig.paths.nodes;
    // The folder is given with a separator at its end, while the expected messages have a single
    // one before the file's name: it must not be doubled.
    const std::string failure = rig.Run("G.WAD", "OUT/");
    EXPECT_EQ(failure, c.failure);
    if (failure.empty()) {
      EXPECT_EQ(rig.paths.nodes.at("OUT/THINGS.LMP").bytes,
                PatternBytes(10, 1));
      EXPECT_EQ(rig.paths.nodes.at("OUT/MINE.TXT").bytes, "mine");
    } else {
      // An equal count, together with each old path still found below, means that nothing was
      // added and nothing removed.
      EXPECT_EQ(rig.paths.nodes.size(), before.size()) << "nothing made";
      for (const auto& [path, node] : before) {
        EXPECT_EQ(rig.paths.nodes.at(path).bytes, node.bytes) << path;
      }
    }
  }
}

TEST(UnpackRun, FolderMustBeAFolderWhoseParentIsThere) {
  UnpackRig rig;
  rig.paths.PutFile("G.WAD", SmallWad());
  EXPECT_EQ(rig.Run("G.WAD", "G.WAD"), "wadextract: G.WAD: Not a directory\n");
  EXPECT_EQ(rig.Run("G.WAD", "NO/OUT"),
            "wadextract: NO/OUT: No such file or directory\n");
  // Only the WAD is left: a missing parent is reported and not created, so neither NO nor NO/OUT
  // appears.
  EXPECT_EQ(rig.paths.nodes.size(), 1u);
}

}  // namespace
