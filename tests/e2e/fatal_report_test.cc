// The fatal report, the key prompt and the break end, as the built program
// gives them: with redirected streams byte for byte, and on a terminal as
// the user sees it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

// The tests make the built program fail or be interrupted and check how it ends. With output
// redirected, ReportIn uses this pattern to split the text into transcript, message and the two
// hex groups, which are then compared one by one. On a terminal the rows of a PtyScreen are read
// instead; there the program prompts for a key and stays alive until one is pressed, so those
// tests wait until it is waiting for input before they send the key. A fatal report ends with exit
// code 255, a break with 0.
const std::regex ReportEnd(
    "\r\n([^\r\n]+) in module MORBEKAN at address ([0-9A-F]{4}):([0-9A-F]{4})"
    "\r\n$");

struct Report {
  // Stops before the CR LF that leads into the message, so the CR LF of a typed answer still
  // belongs to it; where input ends at a prompt, it ends with the prompt's colon.
  std::string before;  // everything before the report
  std::string message;
  std::string segment;
  // The second hex group, which is compared between runs: equal for the same failing step,
  // different for another one.
  std::string site;
};

// Without a report it records a failure and returns empty fields, so the caller goes on and its
// own comparisons fail too. The match only points into the output; the returned fields are copies.
Report ReportIn(const std::string& output) {
  std::smatch match;
  if (!std::regex_search(output, match, ReportEnd)) {
    ADD_FAILURE() << "no report at the end of: " << output;
    return {};
  }
  return {match.prefix(), match[1], match[2], match[3]};
}

TEST(FatalReport, RedirectedFailuresEndWithTheirReportAndNothingMore) {
  struct Case {
    std::string name;
    std::string input;
    std::string list;  // the resource data file, "" for none
    std::string message;
    std::string before;  // the transcript before the report
  };
  const std::string answers =
      TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW");
  // Each row stops the run at a different point, and its last field shows how far it got: the long
  // name fails after its progress line, the large offset before any progress line is printed.
  const std::vector<Case> cases = {
      {"no WAD file", Answers("NONE.WAD", "LIST.TXT", "RAW"), "",
       "File not found", TranscriptOfAnswers("NONE.WAD", "LIST.TXT", "RAW")},
      {"no resource data file", Answers("GAME.WAD", "LIST.TXT", "RAW"), "",
       "File not found", answers},
      {"input ends before the answers do", "GAME.WAD\r\n", "",
       "Input past end of file",
       "Enter the Name of the WAD file to extract from:GAME.WAD\r\n"
       "Enter the name of the resource data file:"},
      {"an output name too long", Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "NAMETOOLONG,0,1\r\n", "Bad file name",
       answers + "Extracting NAMETOOLONG.RAW\r\n"},
      {"an offset too large", Answers("GAME.WAD", "LIST.TXT", "RAW"),
       "A,99999999999,1\r\n", "Overflow", answers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("GAME.WAD", "wad bytes");
    // An empty string leaves the file out altogether; an empty file would be a valid list and end
    // the run normally.
    if (!c.list.empty()) dir.Write("LIST.TXT", c.list);
    ToolRun run = RunTool(dir.path(), c.input);
    EXPECT_EQ(run.exitCode, 255);
    Report report = ReportIn(run.output);
    EXPECT_EQ(report.message, c.message);
    EXPECT_EQ(report.before, c.before);
  }
}

TEST(FatalReport, TheSameFailingStepGivesTheSameSecondGroupOnEveryRun) {
  TempDir dir;
  std::vector<Report> reports;
  for (int run = 0; run < 2; ++run) {
    ToolRun tool = RunTool(dir.path(), Answers("NONE.WAD", "LIST.TXT", "RAW"));
    ASSERT_EQ(tool.exitCode, 255);
    reports.push_back(ReportIn(tool.output));
  }
  EXPECT_EQ(reports[0].site, reports[1].site);
  EXPECT_EQ(reports[0].message, "File not found");

  // A failure raised at another place gives another group.
  dir.Write("GAME.WAD", "wad");
  // With the WAD file in place the run gets past its open and stops at the offset; the run with
  // the missing list below needs that file too.
  dir.Write("LIST.TXT", "A,99999999999,1\r\n");
  ToolRun other = RunTool(dir.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  ASSERT_EQ(other.exitCode, 255);
  Report overflow = ReportIn(other.output);
  EXPECT_EQ(overflow.message, "Overflow");
  EXPECT_NE(overflow.site, reports[0].site);

  // The same error at another step of the program: the open of the
  // resource data file, not that of the WAD file.
  ToolRun noList = RunTool(dir.path(), Answers("GAME.WAD", "NONE.LST", "RAW"));
  ASSERT_EQ(noList.exitCode, 255);
  Report missingList = ReportIn(noList.output);
  EXPECT_EQ(missingList.message, "File not found");
  EXPECT_NE(missingList.site, reports[0].site);
}

// The files the process has open, as names.
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> names;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds)) {
    std::error_code error;
    auto target = std::filesystem::read_symlink(entry.path(), error);
    // A descriptor whose link cannot be read is skipped, and only the last part of the path is
    // kept, so names compare without the temporary directory.
    if (!error) names.push_back(target.filename().string());
  }
  return names;
}

TEST(FatalReport, OnTheTerminalTheReportStandsBetweenEmptyRowsAndAKeyEndsIt) {
  TempDir dir;
  dir.Write("GAME.WAD", "wad bytes");
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  screen.Type("GAME.WAD\r");
  ASSERT_TRUE(screen.WaitForText("resource data file:"));
  // The missing list is not reported here: the third question still comes, since the files are
  // opened after all the answers are in.
  screen.Type("NONE.LST\r");
  ASSERT_TRUE(screen.WaitForText("output files:"));
  screen.Type("RAW\r");
  ASSERT_TRUE(screen.WaitForText("Press any key to return to system"));

  EXPECT_EQ(screen.Row(3),
            "Enter the extension to be added to the output files:RAW");
  EXPECT_EQ(screen.Row(4), "");
  EXPECT_TRUE(std::regex_match(
      screen.Row(5), std::regex("File not found in module MORBEKAN at address "
                                "[0-9A-F]{4}:[0-9A-F]{4}")))
      << screen.Row(5);
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_EQ(screen.Row(7), "Press any key to return to system");

  // It waits, with every file closed.
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  // The descriptors are read from /proc next, which has them only while the process lives.
  ASSERT_TRUE(screen.Running());
  for (const std::string& name : OpenFilesOf(screen.Pid())) {
    EXPECT_NE(name, "GAME.WAD");
  }
  screen.Type("q");
  EXPECT_EQ(screen.WaitExit(), 255);
  // The prompt stood on row 7, so the program leaves the cursor at the start of the row below it.
  EXPECT_EQ(screen.CursorRow(), 8);
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_TRUE(screen.CursorVisible());
}

TEST(FatalReport, KeysTypedBeforeTheKeyPromptDoNotAnswerIt) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(screen.WaitForText("extract from:"));
  // The three answers and a spare key, all typed ahead of the failure.
  screen.Type("NONE.WAD\rL\rR\rx");
  ASSERT_TRUE(screen.WaitForText("Press any key to return to system"));
  // The key is awaited: the spare key was emptied away.
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  // Had the spare x counted as the key, the program would have ended by now.
  EXPECT_TRUE(screen.Running());
  screen.Type(" ");
  EXPECT_EQ(screen.WaitExit(), 255);
}

struct BreakCase {
  std::string name;
  // Takes the screen, so that a case can either type a key or signal the process.
  std::function<void(PtyScreen&)> press;
};

TEST(FatalReport,
     BreakAtAPromptEndsWithBreakAfterTheTypedTextThenTheKeyPrompt) {
  const std::vector<BreakCase> cases = {
      {"Ctrl-C", [](PtyScreen& screen) { screen.Type("\x03"); }},
      {"an interrupt from outside",
       [](PtyScreen& screen) { kill(screen.Pid(), SIGINT); }},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    PtyScreen screen(dir.path());
    ASSERT_TRUE(screen.WaitForText("extract from:"));
    screen.Type("abc");
    // The echo must be there before the break, or the row checked below might lack the typed text.
    ASSERT_TRUE(screen.WaitForText("from:abc"));
    c.press(screen);
    ASSERT_TRUE(screen.WaitForText("Press any key to return to system"));
    EXPECT_EQ(screen.Row(1),
              "Enter the Name of the WAD file to extract from:abc*Break*");
    // The prompt follows directly on the next row, without the empty rows that surround a fatal
    // report.
    EXPECT_EQ(screen.Row(2), "Press any key to return to system");
    ASSERT_TRUE(screen.WaitUntilWaitingForInput());
    ASSERT_TRUE(screen.Running());
    screen.Type("\r");
    EXPECT_EQ(screen.WaitExit(), 0);
    EXPECT_EQ(screen.CursorRow(), 3);
  }
}

TEST(FatalReport, OnTheTerminalWithOutputRedirectedThereIsNoKeyPrompt) {
  TempDir dir;
  // A directory of its own keeps the captured output out of the one the program works in.
  TempDir out;
  PtyOptions options;
  options.stdoutFile = out.Path("stdout");
  PtyScreen screen(dir.path(), options);
  // The questions go to the file and not to the screen, so the file is polled for the colon that
  // ends the first one.
  ASSERT_TRUE(screen.WaitFor(
      [&] { return out.Read("stdout").find(":") != std::string::npos; }));
  screen.Type("NONE.WAD\rL\rR\r");
  // No key is sent after the answers, so the exit itself shows that none was awaited; ReportIn
  // then requires the report to be the last thing in the file.
  EXPECT_EQ(screen.WaitExit(), 255);
  Report report = ReportIn(out.Read("stdout"));
  EXPECT_EQ(report.message, "File not found");
}

}  // namespace
