// The command line of the built program: --help and --version, usage
// errors, and names given as answers to the questions.
#include <gtest/gtest.h>

#include <string>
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
    // Standard input is empty, so a run that went on to the questions would fail for want of an
    // answer instead of ending with 0.
    ToolRun run = RunToolWith(dir.path(), {option}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.error, "");
    // The dialogue ends its lines with CR LF; this text must not.
    EXPECT_EQ(run.output.find('\r'), std::string::npos);
    // Fatal on purpose: back() on an empty string is undefined.
    ASSERT_FALSE(run.output.empty());
    EXPECT_EQ(run.output.back(), '\n');
  }
  // rfind with position 0 can match only at the start, so the result is 0 for output that begins
  // with the name and npos for all other output.
  EXPECT_EQ(
      RunToolWith(dir.path(), {"--version"}, "").output.rfind("wadextract ", 0),
      0u);
  const std::string help = RunToolWith(dir.path(), {"--help"}, "").output;
  EXPECT_NE(help.find("usage: wadextract [--help | --version] [WAD-FILE"),
            std::string::npos);
  EXPECT_NE(help.find("man wadextract"), std::string::npos);
}

TEST(CommandLine, UsageErrorsAreOneLineOnStandardErrorAndExitCode2) {
  TempDir dir;
  MakeGame(dir);
  // In order: two unknown options, a fourth name, a control character, two names that cannot be
  // turned into PC characters, and a name of 256 characters.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"-x"},
      {"GAME.WAD", "LIST.TXT", "RAW", "MORE"},
      {"BAD\x01NAME"},
      {"\xff\xfe"},          // no UTF-8
      {"\xe2\x82\xac.WAD"},  // the euro sign: no PC character
      {std::string(256, 'N')},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    // Good answers wait on standard input. A program that merely dropped the bad argument would go
    // through the dialogue and extract A.RAW, which the checks on the output and on that file
    // would show.
    ToolRun run = RunToolWith(dir.path(), arguments,
                              Answers("GAME.WAD", "LIST.TXT", "RAW"));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "") << "nothing of the dialogue";
    ASSERT_FALSE(run.error.empty());
    // The first line feed must be the last byte, which makes it one line. The check for emptiness
    // has to come first: with an empty string size() - 1 wraps round to npos, which is also what
    // find returns, and this would pass.
    EXPECT_EQ(run.error.find('\n'), run.error.size() - 1) << run.error;
    EXPECT_NE(run.error.find("usage: wadextract"), std::string::npos);
  }
  EXPECT_FALSE(dir.Exists("A.RAW"));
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
