// The built program finding and making files by their names as typed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Lists one level only, without "." and "..", and keeps each name's case as on disk, so a
// comparison also shows which spelling a file was created with.
std::set<std::string> Entries(const std::string& path) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The line break before and the fixed words after pin the message to a whole report at the start
// of a line; the address after them is left unchecked.
bool HasReport(const std::string& output, const std::string& message) {
  return output.find("\r\n" + message + " in module MORBEKAN at address ") !=
         std::string::npos;
}

TEST(FileNames, TypedNamesFindFilesInAnyCaseAndOutputsReplaceThem) {
  TempDir dir;
  const std::string wad = PatternBytes(3000);
  dir.Write("wad1.wad", wad);
  // The answer RES.LST has to find this file in its own case, and sub\Map has to find the folder
  // Sub.
  dir.Write("Res.Lst", "TITLE,100,20\r\nsub\\Map,0,5\r\n");
  // These 39 bytes give way to 20, so an overwrite that did not cut the file would leave old text
  // at its end.
  dir.Write("title.raw", "an older title, longer than the new one");
  fs::create_directory(dir.Path("Sub"));
  ToolRun run = RunTool(dir.path(), Answers("wad1.wad", "RES.LST", "raw"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output,
            TranscriptOfAnswers("wad1.wad", "RES.LST", "raw") +
                "Extracting TITLE.raw\r\nExtracting sub\\Map.raw\r\n");
  // An existing file keeps its spelling: TITLE.raw is written into title.raw, with no second file
  // beside it.
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"wad1.wad", "Res.Lst", "title.raw", "Sub"}));
  EXPECT_EQ(dir.Read("title.raw"), wad.substr(100, 20));
  // A file that did not exist is made in upper case, although the transcript above shows the name
  // as it was listed.
  EXPECT_EQ(Entries(dir.Path("Sub")), std::set<std::string>{"MAP.RAW"});
}

TEST(FileNames, OutputToNulWritesNothing) {
  TempDir dir;
  dir.Write("GAME.WAD", PatternBytes(100));
  // The extension is added to these names too, so NUL.RAW in either case has to count as the
  // device and leave no file.
  dir.Write("LIST.TXT", "NUL,0,50\r\nnul,10,10\r\n");
  ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Entries(dir.path()),
            (std::set<std::string>{"GAME.WAD", "LIST.TXT"}));
}

// Names that end the run, and what the run leaves behind.
TEST(FileNames, RefusedNamesAreReported) {
  // The first three fields are the answers to the prompts. An empty listBytes stands for a usable
  // one-line list, for rows that are refused over a typed name.
  struct Row {
    std::string wad, list, extension;
    std::string listBytes;
    std::string message;
  };
  // An output name is the listed name plus the extension: game with WAD gives game.WAD, which in
  // any case is the open GAME.WAD, and LINK with RAW gives the symbolic link LINK.RAW made below.
  const Row rows[] = {
      {"\\\\host\\share\\game.wad", "LIST.TXT", "RAW", "", "Path not found"},
      {"//host/game.wad", "LIST.TXT", "RAW", "", "Path not found"},
      {"d:game.wad", "LIST.TXT", "RAW", "", "Device unavailable"},
      {"lpt1:", "LIST.TXT", "RAW", "", "Bad file mode"},
      {"GAME.WAD", "pipe:", "RAW", "", "Feature removed"},
      {"GAME.WAD", "SCRN:", "RAW", "", "Bad file mode"},
      {"GAME.WAD", "nodir\\list.txt", "RAW", "", "Path not found"},
      {"GAME.WAD", "LIST.TXT", "RAW", "LONGRESOURCE,0,1\r\n", "Bad file name"},
      {"GAME.WAD", "LIST.TXT", "RAW", ".HIDDEN,0,1\r\n", "Bad file name"},
      {"GAME.WAD", "LIST.TXT", "RAW", "..\\UP,0,1\r\n", "Bad file name"},
      {"GAME.WAD", "LIST.TXT", "RAW", "A+B,0,1\r\n", "Bad file name"},
      // The WAD file and the list, under other spellings, are open.
      {"GAME.WAD", "LIST.TXT", "WAD", "game,0,1\r\n", "File already open"},
      {"GAME.WAD", "LIST.TXT", "TXT", ".\\List,0,1\r\n", "File already open"},
      {"GAME.WAD", "LIST.TXT", "RAW", "LINK,0,1\r\n", "File already open"},
  };
  for (const Row& row : rows) {
    TempDir dir;
    // The run starts one level down, so that a file written through ..\UP would land in the
    // temporary directory itself and show in its entries.
    fs::create_directory(dir.Path("C"));
    const std::string drive = dir.Path("C");
    const std::string wad = PatternBytes(100);
    const std::string list =
        row.listBytes.empty() ? "A,0,1\r\n" : row.listBytes;
    std::string wadOnDisk = drive + "/GAME.WAD";
    std::FILE* f = std::fopen(wadOnDisk.c_str(), "wb");
    std::fwrite(wad.data(), 1, wad.size(), f);
    std::fclose(f);
    f = std::fopen((drive + "/LIST.TXT").c_str(), "wb");
    std::fwrite(list.data(), 1, list.size(), f);
    std::fclose(f);
    ASSERT_EQ(symlink("GAME.WAD", (drive + "/LINK.RAW").c_str()), 0);
    // Taken after the link is made and before the run, so any file added or removed later is the
    // tool's doing.
    const std::set<std::string> before = Entries(drive);

    ToolRun run = RunTool(drive, Answers(row.wad, row.list, row.extension));
    EXPECT_EQ(run.exitCode, 255) << row.wad << " " << row.list;
    EXPECT_TRUE(HasReport(run.output, row.message)) << run.output;
    EXPECT_EQ(Entries(drive), before) << run.output;
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"C"});
    // The names alone would not show a WAD file emptied or overwritten through another spelling or
    // the link, so its bytes are compared as well.
    std::ifstream in(wadOnDisk, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), wad);
  }
}

// A hard link in the start directory is the file it links to: one to the
// WAD file or the list is refused as that file's own name is, and one to any
// other file writes that file, which each of its names then shows.
TEST(FileNames, HardLinksAreTheFileTheyLinkTo) {
  struct Row {
    const char* entry;
    int exitCode;
  };
  const Row rows[] = {
      {"WADLINK,0,10", 255}, {"LSTLINK,0,10", 255}, {"OTHLINK,0,10", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    TempDir dir;
    const std::string wad = PatternBytes(100);
    // The entry is the whole list; the tool adds RAW to it, which is why the links below end in
    // .RAW.
    const std::string list = std::string(row.entry) + "\r\n";
    dir.Write("GAME.WAD", wad);
    dir.Write("LIST.TXT", list);
    dir.Write("OTHER.BIN", "another file, longer than the resource");
    ASSERT_EQ(
        link(dir.Path("GAME.WAD").c_str(), dir.Path("WADLINK.RAW").c_str()), 0);
    ASSERT_EQ(
        link(dir.Path("LIST.TXT").c_str(), dir.Path("LSTLINK.RAW").c_str()), 0);
    ASSERT_EQ(
        link(dir.Path("OTHER.BIN").c_str(), dir.Path("OTHLINK.RAW").c_str()),
        0);
    ToolRun run = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, row.exitCode) << run.output;
    if (row.exitCode != 0) {
      EXPECT_TRUE(HasReport(run.output, "File already open")) << run.output;
    }
    EXPECT_EQ(dir.Read("GAME.WAD"), wad);
    EXPECT_EQ(dir.Read("LIST.TXT"), list);
    // Only the OTHLINK row succeeds: the 38 old bytes become the first 10 of the WAD file. The
    // refused rows leave them as they were.
    const std::string other = row.exitCode == 0
                                  ? wad.substr(0, 10)
                                  : "another file, longer than the resource";
    EXPECT_EQ(dir.Read("OTHER.BIN"), other);
    EXPECT_EQ(dir.Read("OTHLINK.RAW"), other);
    struct stat st;
    ASSERT_EQ(stat(dir.Path("OTHER.BIN").c_str(), &st), 0);
    // Two names still share the file, so it was written in place; a new file put at OTHLINK.RAW
    // would have left a count of 1.
    EXPECT_EQ(st.st_nlink, 2u);
  }
}

// The resource list typed at the keyboard: KYBD: read without echo.
TEST(FileNames, ListTypedAtTheKeyboard) {
  TempDir dir;
  const std::string wad = PatternBytes(100);
  dir.Write("GAME.WAD", wad);
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("Enter the Name of the WAD file"));
  screen.Type("game.wad\r");
  ASSERT_TRUE(screen.WaitForText("resource data file:"));
  screen.Type("kybd:\r");
  ASSERT_TRUE(screen.WaitForText("output files:"));
  screen.Type("RAW\r");
  // The list is typed only once the tool waits for input, so this covers keys read as they come;
  // keys typed ahead have their own test below.
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());  // the device reads
  // Ctrl-Z (\x1a) is the end-of-file character of DOS and ends the list, as a keyboard has no end
  // of its own.
  screen.Type("TYPED,10,5\r\n\x1a");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(dir.Read("TYPED.RAW"), wad.substr(10, 5));
  // The comma matters: it occurs in the typed line, while a progress line would show the name
  // followed by its extension.
  EXPECT_EQ(screen.Output().find("TYPED,"), std::string::npos) << "no echo";
}

// With both standard streams redirected the keyboard device reads the
// terminal without echo: the screen shows only the clear of the start.
TEST(FileNames, ListTypedAtTheKeyboardWithBothStreamsRedirected) {
  TempDir dir;
  const std::string wad = PatternBytes(100);
  dir.Write("GAME.WAD", wad);
  // The answers and the log stay out of the start directory, where the tool looks for its files.
  TempDir io;
  io.Write("answers", "game.wad\r\nkybd:\r\nRAW\r\n");
  PtyOptions options;
  options.stdinFile = io.Path("answers");
  options.stdoutFile = io.Path("log");
  PtyScreen screen(dir.path(), options);
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());  // the device reads
  screen.Type("TYPED,10,5\r\n\x1a");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(dir.Read("TYPED.RAW"), wad.substr(10, 5));
  // Standard output goes to the log here, so not even the bare name may reach the terminal.
  EXPECT_EQ(screen.Output().find("TYPED"), std::string::npos) << "no echo";
  for (int row = 1; row <= screen.Height(); ++row) {
    EXPECT_EQ(screen.Row(row), "") << row;
  }
}

// The list pasted in one piece with the third answer: the lines after it
// are typed ahead of the keyboard device's first read and must reach it.
TEST(FileNames, ListPastedWithTheThirdAnswer) {
  TempDir dir;
  const std::string wad = PatternBytes(100);
  dir.Write("GAME.WAD", wad);
  PtyScreen screen(dir.path());
  ASSERT_TRUE(AnswerPrompts(screen, {"game.wad", "kybd:"}));
  ASSERT_TRUE(screen.WaitForText("output files:"));
  // The first \r finishes the third answer; both list lines and the Ctrl-Z are then already
  // waiting. Losing any of them would leave out a file or keep the tool waiting.
  screen.Type("RAW\rTYPED,10,5\r\nMORE,20,3\r\n\x1a");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(dir.Read("TYPED.RAW"), wad.substr(10, 5));
  EXPECT_EQ(dir.Read("MORE.RAW"), wad.substr(20, 3));
}

}  // namespace
