// The command line of the built program: --help and --version, usage
// errors, and names given as answers to the questions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/pty_screen.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

// A WAD file and a list of two entries.
void MakeGame(TempDir& dir) {
  // The two entries take bytes 0 to 9 and 10 to 14, inside these 100 bytes, so a run over this
  // list extracts both without an error.
  dir.Write("GAME.WAD", PatternBytes(100));
  dir.Write("LIST.TXT", "A,0,10\r\nB,10,5\r\n");
}

// What a good run over MakeGame's list prints after the last answer, one line an entry in list
// order. It holds only where the extension answered is RAW.
const std::string Extracted = "Extracting A.RAW\r\nExtracting B.RAW\r\n";

TEST(CommandLine, HelpAndVersionGoToStandardOutputWithLineFeeds) {
  TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ToolRun run = RunToolWith(dir.path(), {option}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
  }
  EXPECT_EQ(
      RunToolWith(dir.path(), {"--version"}, "").output.rfind("wadextract ", 0),
      0u);
  const std::string help = RunToolWith(dir.path(), {"--help"}, "").output;
  EXPECT_EQ(help.rfind("usage: wadextract --unpack WAD-FILE [FOLDER]\n", 0),
            0u);
  EXPECT_NE(help.find("wadextract [--help | --version] [WAD-FILE"),
            std::string::npos);
  // The program of the build folder is not installed: its help names the
  // page's file.
  const std::string manual = "The manual: man -l ";
  const std::size_t at = help.find(manual);
  ASSERT_NE(at, std::string::npos) << help;
  EXPECT_TRUE(std::filesystem::is_regular_file(
      help.substr(at + manual.size(), help.size() - 1 - at - manual.size())))
      << help;
}

const std::string Usage =
    "; usage: wadextract [--help | --version] [WAD-FILE [RESOURCE-DATA-FILE "
    "[EXTENSION]]], or wadextract --list WAD-FILE [LIST-FILE], or "
    "wadextract --unpack WAD-FILE [FOLDER]\n";

struct UsageCase {
  std::vector<std::string> arguments;
  std::string problem;  // the message between "wadextract: " and Usage
};

void ExpectUsageErrors(const std::vector<UsageCase>& cases) {
  TempDir dir;
  MakeGame(dir);
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.problem);
    ToolRun run = RunToolWith(dir.path(), c.arguments,
                              Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "") << "nothing of the dialogue";
    EXPECT_EQ(run.error, "wadextract: " + c.problem + Usage);
  }
  EXPECT_FALSE(dir.Exists("A.RAW"));
}

// The message shows the argument as it was given: UTF-8 kept, and every
// character that could end the line or act on a terminal (control bytes,
// C1 controls) as \xNN, the backslash too.
TEST(CommandLine, UsageErrorsAreOneLineOnStandardErrorAndExitCode2) {
  ExpectUsageErrors({
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"--\xc3\xa9"}, "unknown option --\xc3\xa9"},
      {{"--\x1b]0;x\x07"}, "unknown option --\\x1B]0;x\\x07"},
      {{"--a\nb"}, "unknown option --a\\x0Ab"},
      {{"--\xc2\x9b"
        "2J"},
       "unknown option --\\xC2\\x9B2J"},
      {{"--a\\b"}, "unknown option --a\\x5Cb"},
      {{"--\xe2\x82\xac"}, "unknown option --\xe2\x82\xac"},
      {{"GAME.WAD", "LIST.TXT", "RAW", "MORE"},
       "too many names (\"MORE\" is a fourth)"},
      {{"BAD\x01NAME"}, "name 1 \"BAD\\x01NAME\" holds a control character"},
      {{"\xe2\x82\xac.WAD"},  // the euro sign: no PC character
       "name 1 \"\xe2\x82\xac.WAD\" holds a character the PC character set "
       "lacks"},
      {{std::string(256, 'N')},
       "name 1 \"" + std::string(256, 'N') +
           "\" is longer than 255 characters"},
  });
}

// Bytes of no UTF-8 character are shown as \xNN, each.
TEST(CommandLine, BytesOfNoCharacterInAUsageErrorAreEscaped) {
  ExpectUsageErrors({
      {{"--\xff"}, "unknown option --\\xFF"},
      {{"--\x9b"
        "2J"},
       "unknown option --\\x9B2J"},
      {{"GAME.WAD", "\xff\xfe"}, "name 2 \"\\xFF\\xFE\" is not UTF-8 text"},
  });
}

// On a terminal, no byte of an argument acts (the window title stays, the
// screen is not cleared), its characters show as themselves, and the
// message is one line.
TEST(CommandLine, AnArgumentNeverReachesTheTerminalAsASequence) {
  TempDir dir;
  PtyOptions options;
  options.arguments = {
      "--\xc3\xa9\x1b]0;x\x07\x1b[2J\xc2\x9b"
      "2J\nnext"};
  PtyScreen screen(dir.path(), options);
  EXPECT_EQ(screen.WaitExit(), 2);
  const std::string& sent = screen.Output();
  for (const char* acting : {"\x1b]", "\x07", "\x1b[2J", "\xc2\x9b"}) {
    EXPECT_EQ(sent.find(acting), std::string::npos) << sent;
  }
  const std::string message =
      "wadextract: unknown option --\xc3\xa9\\x1B]0;x\\x07\\x1B[2J\\xC2\\x9B2J"
      "\\x0Anext" +
      Usage.substr(0, Usage.size() - 1);
  std::string shown;  // the message as the rows show it, wrapped at 80
  for (int row = 1; row <= 3; ++row) shown += screen.Row(row);
  EXPECT_EQ(shown, message);
  EXPECT_EQ(screen.Row(4), "") << "one line, and nothing after it";
}

// Standard output on a full device, or closed: the help and the version are
// not written, and the end says so. On a terminal the closed number is not
// taken by the terminal, so nothing reaches the screen in its place.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenExit1WithAMessage) {
  TempDir dir;
  const std::function<void()> fullDevice = [] {
    const int full = open("/dev/full", O_WRONLY);
    dup2(full, 1);
    close(full);
  };
  const std::function<void()> closed = [] { close(1); };
  for (const char* option : {"--help", "--version"}) {
    const std::string what =
        std::string(option) == "--help" ? "the help" : "the version";
    const std::string message =
        "wadextract: " + what + " could not be written to standard output\n";
    for (const auto& [name, before] :
         {std::pair{"full", fullDevice}, std::pair{"closed", closed}}) {
      SCOPED_TRACE(std::string(option) + " " + name);
      ToolRun run = RunToolWith(dir.path(), {option}, "", before);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.error, message);

      PtyOptions options;
      options.arguments = {option};
      options.before = before;
      PtyScreen screen(dir.path(), options);
      EXPECT_EQ(screen.WaitExit(), 1);
      EXPECT_EQ(screen.Row(1) + "\n", message);
      EXPECT_EQ(screen.Row(2), "") << "nothing of the help on the screen";
    }
  }
}

TEST(CommandLine, OptionsOnlyBeforeTheFirstNameAndDashDashEndsThem) {
  TempDir dir;
  MakeGame(dir);
  dir.Write("--HELP", "");  // never opened
  // After "--" (or a name) "--help" is a name; a lone "-" is one too.
  ToolRun run =
      RunToolWith(dir.path(), {"--", "GAME.WAD", "LIST.TXT", "RAW"}, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") + Extracted);
  // Two names answer the first two questions and standard input gives the third. "--help" comes
  // after a name, so it is taken as the list's name, not as the option.
  run = RunToolWith(dir.path(), {"-", "--help"}, "RAW\r\n");
  EXPECT_EQ(run.exitCode, 255) << "the WAD file named - does not exist";
  // Only the start is compared, because the fatal report follows the transcript.
  EXPECT_EQ(run.output.rfind(TranscriptOfAnswers("-", "--help", "RAW"), 0), 0u)
      << run.output;
}

TEST(CommandLine, ThreeNamesGiveTheTranscriptOfTypingThem) {
  // Each run has a directory of its own, so the second cannot pass on an A.RAW left by the first.
  TempDir typed, given;
  MakeGame(typed);
  MakeGame(given);
  ToolRun byKeys =
      RunTool(typed.path(), Answers("GAME.WAD", "LIST.TXT", "RAW"));
  ToolRun byNames =
      RunToolWith(given.path(), {"GAME.WAD", "LIST.TXT", "RAW"}, "");
  EXPECT_EQ(byNames.exitCode, 0);
  EXPECT_EQ(byNames.output, byKeys.output);
  // The runs are also held against the expected text, since two runs wrong in the same way would
  // still equal each other.
  EXPECT_EQ(byNames.output,
            TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") + Extracted);
  EXPECT_EQ(given.Read("A.RAW"), typed.Read("A.RAW"));
}

TEST(CommandLine, OneNameAndTheRestFromStandardInput) {
  TempDir dir;
  MakeGame(dir);
  // The argument takes the first question, so the first line of standard input must go to the
  // second question and not to the WAD file's.
  ToolRun run = RunToolWith(dir.path(), {"GAME.WAD"}, "LIST.TXT\r\nRAW\r\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            TranscriptOfAnswers("GAME.WAD", "LIST.TXT", "RAW") + Extracted);
}

TEST(CommandLine, ANameInPcCharactersIsTheirUtf8) {
  TempDir dir;
  // Only a-z are upper-cased in names: é (82h) stays é.
  dir.Write("\xc3\xa9T\xc3\xa9.WAD", PatternBytes(20));
  dir.Write("LIST.TXT", "A,0,10\r\n");
  // The argument is UTF-8, with é as C3 A9. It is shown as 82h, yet the file on disk is named in
  // UTF-8, so exit code 0 needs the name to be right in both forms.
  ToolRun run =
      RunToolWith(dir.path(), {"\xc3\xa9t\xc3\xa9.wad", "LIST.TXT", "RAW"}, "");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The answer as typed, in PC bytes: é is 82h.
  EXPECT_EQ(run.output.rfind(
                TranscriptOfAnswers("\x82t\x82.wad", "LIST.TXT", "RAW"), 0),
            0u);
}

TEST(CommandLine, ARefusedNameIsAskedAgainAndLaterNamesStillAnswer) {
  TempDir dir;
  MakeGame(dir);
  // The comma makes the first answer invalid. The repeated question takes its answer from standard
  // input, while LIST.TXT and RAW stay with their own questions. That single line is all the input
  // there is, so a name lost on the way would leave a question unanswered.
  ToolRun run = RunToolWith(dir.path(), {"GAME.WAD,X", "LIST.TXT", "RAW"},
                            "GAME.WAD\r\n");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output,
            "Enter the Name of the WAD file to extract from:GAME.WAD,X\r\n"
            "\r\nRedo from start\r\n"
            "Enter the Name of the WAD file to extract from:GAME.WAD\r\n"
            "Enter the name of the resource data file:LIST.TXT\r\n"
            "Enter the extension to be added to the output files:RAW\r\n" +
                Extracted);
}

TEST(CommandLine, NamesShowOnTheScreenAsTypedAnswersWouldBeforeKeysTypedAhead) {
  TempDir dir;
  MakeGame(dir);
  PtyOptions options;
  options.arguments = {"GAME.WAD"};
  PtyScreen screen(dir.path(), options);
  // No key has been typed yet, so reaching the second question shows that the argument alone
  // answered the first.
  ASSERT_TRUE(screen.WaitForText("Enter the name of the resource data file:"));
  EXPECT_EQ(screen.Row(1),
            "Enter the Name of the WAD file to extract from:GAME.WAD");
  screen.Type("LIST.TXT\r");
  ASSERT_TRUE(screen.WaitForText("Enter the extension"));
  screen.Type("RAW\r");
  EXPECT_EQ(screen.WaitExit(), 0);
  // Rows count from 1: the three answered questions fill rows 1 to 3 and the extraction lines
  // follow at once.
  EXPECT_EQ(screen.Row(4), "Extracting A.RAW");
  EXPECT_EQ(screen.Row(5), "Extracting B.RAW");
}

TEST(CommandLine, HelpLeavesTheTerminalUntouched) {
  TempDir dir;
  PtyOptions options;
  options.arguments = {"--help"};
  PtyScreen screen(dir.path(), options);
  // The end is awaited first, so that the search below is not made while the program may still be
  // writing.
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos)
      << "no escape sequence: the screen is not cleared";
}

}  // namespace
