// Every end of the process, driven through RunProcess on the fakes: the
// report's bytes, the closing of files before the key prompt, the key prompt
// and its conditions, the break, the start-up check, the exit codes.
#include "extract/process_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/message_table.h"
#include "base/run_time_error.h"
#include "console/console_output.h"
#include "console/line_input.h"
#include "extract/extraction_driver.h"
#include "files/file_table.h"
#include "support/expect_error.h"
#include "support/fake_host.h"
#include "support/native_file_host.h"
#include "support/native_path_file_host.h"
#include "support/refusing_path_file_host.h"
#include "support/temp_dir.h"
#include "support/wad_round_trip.h"

namespace {

// The objects of the run under test, while it runs.
FileTable* table = nullptr;
// Both pointers are set by Run just before the body is called and go back to null once RunProcess
// has returned. The bodies, and the keyboard during a key prompt, may use them; nothing outside a
// run may.
Console* console = nullptr;

// A display that keeps what is drawn on it, row by row.
class GridView : public NullScreenView {
 public:
  // Without this first Clear there would be no rows, and Row and Text index `rows` without a
  // check.
  GridView() { Clear(); }
  void Clear() {
    rows.assign(static_cast<std::size_t>(height), std::string(80, ' '));
  }
  // Rows and columns count from 1. Nothing is clipped: bytes that reach past column 80 would make
  // the row longer than its neighbours.
  void PutCells(int row, int column, std::string_view bytes) override {
    Row(row).replace(static_cast<std::size_t>(column - 1), bytes.size(), bytes);
  }
  void BlankRows(int first, int last) override {
    for (int row = first; row <= last; ++row) Row(row).assign(80, ' ');
  }
  // The last row stays where it is. With 25 rows, dropping row 1 leaves 24, and the blank goes in
  // at index 23, so it becomes row 24 and the old row 25 is row 25 again.
  void ScrollTextView() override {
    rows.erase(rows.begin());
    rows.insert(rows.begin() + (height - 2), std::string(80, ' '));
  }
  // Row `row` without its trailing blanks.
  std::string Text(int row) const {
    std::string text = rows[static_cast<std::size_t>(row - 1)];
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and the result is empty.
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // Every row, trailing blanks removed, each ended by "|".
  std::string Screen() const {
    std::string all;
    for (int row = 1; row <= height; ++row) all += Text(row) + "|";
    return all;
  }
  void PlaceCursor(int row, int column) override { cursor = {row, column}; }
  std::vector<std::string> rows;
  CursorPosition cursor;  // where the display's cursor was placed last

 private:
  std::string& Row(int row) { return rows[static_cast<std::size_t>(row - 1)]; }
};

// What a key prompt did, in order, with the output as it stood.
struct KeyEvent {
  std::string what;    // "empty" or "read"
  std::string output;  // standard output, or the screen on the console
  bool wadOpen;        // file number 1 still open
};

// A keyboard that always has a key to give and notes what was asked of it.
class RecordingKeyboard : public Keyboard {
 public:
  // Takes a function, not a string, because the output has to be read at the moment of each event.
  explicit RecordingKeyboard(std::function<std::string()> output)
      : output_(std::move(output)) {}
  std::vector<KeyEvent> events;
  bool KeyWaiting() override { return true; }
  // Answers at once with a key, so a key prompt in a run cannot hang the test.
  KeyWait ReadKey() override {
    Note("read");
    return KeyWait{KeyWaitEnd::Key, Key::Char('x')};
  }
  void EmptyTypeAhead() override { Note("empty"); }
  void AcceptInterrupts(bool) override {}

 private:
  void Note(const std::string& what) {
    // Finds out whether file number 1 is open by trying to position it. Only "bad file name or
    // number" counts as closed; success or another error counts as open. It needs `table`, so the
    // keyboard may be asked only after the body has been entered.
    bool open = RaisedError([] { table->SetPosition(1, 1); }) !=
                Err::BadFileNameOrNumber;
    events.push_back({what, output_(), open});
  }
  std::function<std::string()> output_;
};

// Real files in a temporary directory; the closes counted in `failing`
// (1 = the first close after `closes` was last set to 0) are refused after
// the handle is released, as the system does.
class FailingCloseFiles : public NativeFileHost {
 public:
  using NativeFileHost::NativeFileHost;
  std::set<int> failing;
  int closes = 0;
  // The real handle is released first, so a refused close leaks nothing. Every close is counted,
  // refused or not: with `failing` = {1, 2} the first two calls are refused and the third gives
  // the real result.
  HostRefusal Close(int handle) override {
    HostRefusal refusal = NativeFileHost::Close(handle);
    return failing.count(++closes) ? HostRefusal::IoFailure : refusal;
  }
};

struct Ended {
  int exitCode;
  std::string output;
};

class ProcessEnd : public ::testing::Test {
 protected:
  ProcessEnd() : files(dir.path()), keyboard([this] { return Output(); }) {}

  void OnConsole() {
    fake.streams.inputIsConsole = true;
    fake.streams.outputIsConsole = true;
  }

  // What the program has written: standard output, or the screen when
  // standard output is the console.
  std::string Output() const {
    return fake.streams.outputIsConsole ? screen.Screen() : fake.streams.output;
  }

  Ended Run(const std::function<void()>& body) {
    fake.streams.output.clear();
    screen.Clear();
    keyboard.events.clear();
    RefusingPathFileHost paths;
    Host host{files, fake.streams, screen, keyboard, fake.process, paths};
    const int code = RunProcess(
        host, [] { return CommandLine{}; },
        [&](FileTable& f, Console& c, LineInput&) {
          table = &f;
          console = &c;
          body();
        });
    table = nullptr;
    console = nullptr;
    return {code, Output()};
  }

  // Declared before `files`, which is built from its path, so the directory exists first and is
  // destroyed last.
  TempDir dir;
  FailingCloseFiles files;
  struct {
    FakeStreams streams;
    FakeProcess process;
  } fake;
  GridView screen;
  RecordingKeyboard keyboard;
};

std::string Hex4(unsigned value) {
  // Four digits and the terminating zero. The mask keeps the value within 16 bits, so it always
  // fits: 0xED gives "00ED".
  char text[5];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

// The default segment has to agree with the one the fake process gives when a test sets none.
std::string ReportOf(std::string_view message, std::uint16_t site,
                     std::uint16_t segment = 0x0A3C) {
  return "\r\n" + std::string(message) + " in module MORBEKAN at address " +
         Hex4(segment) + ":" + Hex4(site) + "\r\n";
}

// For reports whose call site the test cannot know. The message part excludes line ends, so one
// match covers exactly one report even when several follow each other.
const std::regex AnyReport(
    "\r\n[^\r\n]+ in module MORBEKAN at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

// Every error number the program raises, with its message.
const std::map<ErrorNumber, std::string> RaisedNumbers = {
    {Err::IllegalFunctionCall, "Illegal function call"},
    {Err::Overflow, "Overflow"},
    {Err::OutOfMemory, "Out of memory"},
    {Err::TypeMismatch, "Type mismatch"},
    {Err::OutOfStringSpace, "Out of string space"},
    {Err::DeviceTimeout, "Device timeout"},
    {Err::DeviceFault, "Device fault"},
    {Err::OutOfPaper, "Out of paper"},
    {Err::BadFileNameOrNumber, "Bad file name or number"},
    {Err::FileNotFound, "File not found"},
    {Err::BadFileMode, "Bad file mode"},
    {Err::FileAlreadyOpen, "File already open"},
    {Err::DeviceIoError, "Device I/O error"},
    {Err::DiskFull, "Disk full"},
    {Err::InputPastEndOfFile, "Input past end of file"},
    {Err::BadRecordNumber, "Bad record number"},
    {Err::BadFileName, "Bad file name"},
    {Err::TooManyFiles, "Too many files"},
    {Err::DeviceUnavailable, "Device unavailable"},
    {Err::PermissionDenied, "Permission denied"},
    {Err::DiskNotReady, "Disk not ready"},
    {Err::DiskMediaError, "Disk-media error"},
    {Err::PathFileAccessError, "Path/File access error"},
    {Err::PathNotFound, "Path not found"},
    {Err::FeatureRemoved, "Feature removed"},
};

TEST_F(ProcessEnd, EveryRaisedNumberGivesItsReportAndExitCode255) {
  for (const auto& [number, message] : RaisedNumbers) {
    SCOPED_TRACE(number);
    std::uint16_t site = 0;
    // The number is copied into a variable of the lambda's own, because before C++20 a lambda
    // cannot capture a structured binding.
    Ended ended = Run([&, number = number] {
      // Taken once and used twice: the id depends on the line, so a second Here() on another line
      // would not match the site in the report.
      auto where = CallSite::Here();
      site = CallSiteId(where);
      RaiseRunTimeError(number, where);
    });
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_EQ(ended.output, ReportOf(message, site));
    EXPECT_TRUE(keyboard.events.empty()) << "no key prompt when redirected";
  }
}

TEST_F(ProcessEnd, NumbersWithoutATextAreUnprintable) {
  // Includes numbers that do not fit in a byte; the exit code is 255 all the same and does not
  // follow the error number.
  for (ErrorNumber number : {0, 1, 8, 100, 254, 256, 32767}) {
    SCOPED_TRACE(number);
    std::uint16_t site = 0;
    Ended ended = Run([&] {
      auto where = CallSite::Here();
      site = CallSiteId(where);
      RaiseRunTimeError(number, where);
    });
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_EQ(ended.output, ReportOf("Unprintable error", site));
  }
}

TEST_F(ProcessEnd, LocationIsUpperCaseHexWithLeadingZeros) {
  struct Case {
    std::uint16_t segment;
    std::string group;
  };
  for (const Case& c : std::vector<Case>{{0x0000, "0000"},
                                         {0x0A3C, "0A3C"},
                                         {0x00ED, "00ED"},
                                         {0xBEEF, "BEEF"},
                                         {0xFFFF, "FFFF"}}) {
    fake.process.segment = c.segment;
    Ended ended = Run([] { RaiseRunTimeError(Err::DiskFull); });
    std::smatch match;
    // `match` points into `ended.output`, which therefore has to be a named object that lives as
    // long as the match. The call site is checked for its form only, the segment for its value.
    ASSERT_TRUE(std::regex_search(
        ended.output, match,
        std::regex(" at address ([0-9A-F]{4}):([0-9A-F]{4})\r\n$")))
        << ended.output;
    EXPECT_EQ(match[1].str(), c.group);
  }
}

// Rows of the screen, the rest blank.
std::string Rows(std::vector<std::string> rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "|";
  // Padded to the 25 rows that Screen gives, so Rows({}) is a wholly blank screen.
  for (std::size_t i = rows.size(); i < 25; ++i) all += "|";
  return all;
}

TEST_F(ProcessEnd,
       OnTheConsoleTheReportStandsAfterAnEmptyRowAndFilesCloseFirst) {
  OnConsole();
  dir.Write("GAME.WAD", "wad");
  std::uint16_t site = 0;
  Ended ended = Run([&] {
    console->WriteText("Answer:GAME.WAD");
    console->WriteLineEnd();
    table->OpenForReading("GAME.WAD", 1);
    auto where = CallSite::Here();
    site = CallSiteId(where);
    RaiseRunTimeError(Err::FileNotFound, where);
  });
  const std::string report =
      "File not found in module MORBEKAN at address 0A3C:" + Hex4(site);
  const std::string prompt = "Press any key to return to system";
  EXPECT_EQ(ended.exitCode, 255);
  EXPECT_EQ(fake.streams.output, "");
  // The line end after the answer puts the cursor on row 2. The report's leading line end leaves
  // that row empty, so the report is on row 3, and the prompt follows on row 5 after another empty
  // row.
  EXPECT_EQ(ended.output, Rows({"Answer:GAME.WAD", "", report, "", prompt}));
  // Row 6, column 1: a line end has been written after the prompt on row 5.
  EXPECT_EQ(screen.cursor, (CursorPosition{6, 1}));
  ASSERT_EQ(keyboard.events.size(), 3u);
  EXPECT_EQ(keyboard.events[0].what, "empty");
  EXPECT_EQ(keyboard.events[1].what, "read");
  EXPECT_EQ(keyboard.events[2].what, "empty");
  // The prompt is already on the screen when the type-ahead is emptied, and nothing is written
  // after that.
  EXPECT_EQ(keyboard.events[0].output, ended.output);
  for (const KeyEvent& event : keyboard.events) EXPECT_FALSE(event.wadOpen);
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ProcessEnd, KeyPromptNeedsBothStreamsOnTheConsole) {
  struct Case {
    bool in, out;
    bool prompt;
  };
  for (const Case& c : std::vector<Case>{{true, true, true},
                                         {true, false, false},
                                         {false, true, false},
                                         {false, false, false}}) {
    // The flags print as digits, so "10" is input on the console with output redirected.
    SCOPED_TRACE(testing::Message() << c.in << c.out);
    fake.streams.inputIsConsole = c.in;
    fake.streams.outputIsConsole = c.out;
    Ended ended = Run([] { RaiseRunTimeError(Err::Overflow); });
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_NE(ended.output.find("Overflow in module MORBEKAN"),
              std::string::npos);
    // Searched for rather than compared whole, because the same check serves the screen's rows and
    // the redirected bytes.
    bool prompted = ended.output.find("Press any key to return to system") !=
                    std::string::npos;
    EXPECT_EQ(prompted, c.prompt);
    EXPECT_EQ(!keyboard.events.empty(), c.prompt);
  }
}

TEST_F(ProcessEnd, AFailingCloseIsReportedInItsTurnAndTheOthersStillClose) {
  dir.Write("A", "a");
  dir.Write("B", "b");
  dir.Write("C", "c");
  struct Case {
    std::string name;
    std::function<void()> end;
    std::string before;  // what the end writes before the close's report
    bool raises;         // the end is a run-time error of its own
  };
  const std::vector<Case> cases = {
      {"failure", [] { RaiseRunTimeError(Err::DiskFull); }, "", true},
      {"normal end", [] {}, "", false},
      {"break", [] { throw BreakRequested{}; }, "*Break*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.closes = 0;
    Ended ended = Run([&] {
      table->OpenForReading("A", 1);
      table->OpenForReading("B", 2);
      table->OpenForReading("C", 3);
      // Counting starts again after the three opens, so that 1 and 2 in `failing` mean the first
      // closes of the end itself.
      files.closes = 0;
      files.failing = {1, 2};  // two of the three closes of the end
      c.end();
    });
    files.failing.clear();
    // A normal end and a break would give 0; the refused closes turn both into 255.
    EXPECT_EQ(ended.exitCode, 255);
    EXPECT_EQ(files.closes, 3) << "every file is closed";
    std::string rest = ended.output;
    // Must stop the test here on a mismatch, since the next line removes that many characters
    // unseen.
    ASSERT_EQ(rest.compare(0, c.before.size(), c.before), 0) << rest;
    rest.erase(0, c.before.size());
    int reports = 0;
    std::smatch match;
    // Each match has to begin where the last one ended. Stray text between two reports therefore
    // stops the loop and stays in `rest`, where the final check finds it.
    while (std::regex_search(rest, match, AnyReport,
                             std::regex_constants::match_continuous)) {
      ++reports;
      rest = match.suffix();
    }
    // One report for each of the two refused closes, and one more where the end is an error
    // itself: 3 for "failure", 2 for the others.
    EXPECT_EQ(reports, (c.raises ? 1 : 0) + 2) << ended.output;
    EXPECT_EQ(rest, "");
  }
}

TEST_F(ProcessEnd, BreakWritesBreakAtTheCursorThenTheKeyPrompt) {
  OnConsole();
  dir.Write("GAME.WAD", "wad");
  Ended ended = Run([] {
    table->OpenForReading("GAME.WAD", 1);
    console->WriteText("Answer:abc");
    throw BreakRequested{};
  });
  EXPECT_EQ(ended.exitCode, 0);
  // Unlike a report, the break starts no new row: it continues the typed text, and the prompt
  // follows on the very next row.
  EXPECT_EQ(ended.output,
            Rows({"Answer:abc*Break*", "Press any key to return to system"}));
  // One emptying for the break, then the prompt's own three: empty, read, empty.
  ASSERT_EQ(keyboard.events.size(), 4u);
  // The type-ahead goes before "*Break*" is written; the file before the key.
  EXPECT_EQ(keyboard.events[0].what, "empty");
  EXPECT_EQ(keyboard.events[0].output, Rows({"Answer:abc"}));
  EXPECT_TRUE(keyboard.events[0].wadOpen);
  EXPECT_EQ(keyboard.events[2].what, "read");
  EXPECT_FALSE(keyboard.events[2].wadOpen);
}

TEST_F(ProcessEnd, BreakWithRedirectedOutputWritesOnlyBreak) {
  fake.streams.inputIsConsole = true;
  Ended ended = Run([] { throw BreakRequested{}; });
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.output, "*Break*");
  // Type-ahead may still be emptied here; only waiting for a key is ruled out.
  for (const KeyEvent& event : keyboard.events) EXPECT_NE(event.what, "read");
}

TEST_F(ProcessEnd, NormalEndWritesNothingAndClosesEverything) {
  OnConsole();
  dir.Write("GAME.WAD", "wad");
  files.closes = 0;
  Ended ended = Run([] { table->OpenForReading("GAME.WAD", 1); });
  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(ended.output, Rows({}));
  // Both streams are on the console, so a prompt would have been possible; a normal end does not
  // ask for one.
  EXPECT_TRUE(keyboard.events.empty());
  EXPECT_EQ(files.closes, 1);
}

TEST_F(ProcessEnd, MemoryTheLibraryCannotGetIsReportedAsOutOfMemory) {
  Ended ended = Run([] { throw std::bad_alloc(); });
  EXPECT_EQ(ended.exitCode, 255);
  // The whole output must match, so there is one report and nothing else.
  EXPECT_TRUE(std::regex_match(ended.output, AnyReport)) << ended.output;
  // 19 characters: 2 for the line end, 13 for "Out of memory" and 4 for " in ".
  EXPECT_EQ(ended.output.substr(0, 19), "\r\nOut of memory in ");
}

TEST_F(ProcessEnd, StartUpChecksTheSystemVersionAndTheSetUp) {
  // Neither start-up text ends with a line end. Versions below 2 get no text at all, only the exit
  // code.
  const std::string r6004 =
      "\r\nrun-time error R6004\r\n- MS-DOS 2.10 or later required";
  const std::string setUpFailure = "Error during run-time initialization";
  struct Case {
    SystemVersion version;
    bool setUpFails;
    int exitCode;
    std::string output;
    bool ran;
  };
  // Failures at start-up end with 255, the too-old system and the set-up
  // failure included: a failure is not reported as success.
  const std::vector<Case> cases = {
      {{1, 0}, false, 255, "", false},
      {{1, 99}, false, 255, "", false},
      {{2, 0}, false, 255, r6004, false},
      {{2, 9}, false, 255, r6004, false},
      {{2, 10}, false, 0, "", true},
      {{5, 0}, false, 0, "", true},
      {{5, 0}, true, 255, setUpFailure, false},
      {{1, 0}, true, 255, "", false},  // the version is looked at first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version.major << "." << c.version.minor
                                    << (c.setUpFails ? " set-up fails" : ""));
    // With both streams on the console, the empty event list below shows that start-up failures
    // give no key prompt, not merely that one was impossible.
    OnConsole();
    fake.process.version = c.version;
    fake.process.setUpFails = c.setUpFails;
    bool ran = false;
    Ended ended = Run([&] { ran = true; });
    EXPECT_EQ(ended.exitCode, c.exitCode);
    // Before the run there is no screen yet: straight to standard output.
    EXPECT_EQ(fake.streams.output, c.output);
    EXPECT_EQ(ran, c.ran);
    EXPECT_TRUE(keyboard.events.empty());
  }
}

// --help and --version answer before the run; standard output that does
// not take the answer makes the end a failure of its own, said on standard
// error.
TEST(OptionEnd, HelpAndVersionEndWith0OrWith1WhenNotWritten) {
  struct Case {
    CommandLine::Action action;
    bool refused;
    int exitCode;
    std::string error;
  };
  const std::vector<Case> cases = {
      {CommandLine::Action::Help, false, 0, ""},
      {CommandLine::Action::Version, false, 0, ""},
      {CommandLine::Action::Help, true, 1,
       "wadextract: the help could not be written to standard output\n"},
      {CommandLine::Action::Version, true, 1,
       "wadextract: the version could not be written to standard output\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.action) << c.refused);
    TempDir dir;
    NativeFileHost files(dir.path());
    FakeStreams streams;
    streams.outputRefused = c.refused;
    NullScreenView screen;
    FakeKeyboard keyboard;
    FakeProcess process;
    RefusingPathFileHost paths;
    Host host{files, streams, screen, keyboard, process, paths};
    bool ran = false;
    const int exitCode = RunProcess(
        host,
        [&] {
          return CommandLine{c.action, {}, {}, {}};
        },
        [&](FileTable&, Console&, LineInput&) { ran = true; });
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(streams.error, c.error);
    EXPECT_EQ(streams.outputWrites, 1);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(process.setUpDone) << "the screen is not touched";
  }
}

// --list: no set-up of the terminal, no console, no key prompt; each end
// is its exit code and at most its one line on standard error.
TEST_F(ProcessEnd, TheListModeTouchesNoConsoleAndEndsWithItsOwnCodes) {
  dir.Write("GAME.WAD", MakeWad(WadFormat::Pwad, {{"A", "abc"}, {"a", "d"}}));
  const std::string wad = dir.Path("GAME.WAD");
  const std::string listFile = dir.Path("GAME.LST");
  const std::string list = "A,12,3\r\nA1,15,1\r\n";
  const std::string note =
      "wadextract: " + wad + ": entry 1 \"A\" written as A1: a repeat\n";
  struct Case {
    std::string what;
    std::vector<ByteString> paths;
    std::function<void()> setUp;
    int exitCode;
    std::string output;
    std::string error;
  };
  {
    NativePathFileHost paths;
    const PathOpenResult folder = paths.OpenFolder(dir.path(), false);
    if (folder.refusal != PathRefusal::None) {
      GTEST_SKIP() << "this system's files by path are not built yet";
    }
    paths.Close(folder.handle);
  }
  const std::vector<Case> cases = {
      {"to standard output", {wad}, {}, 0, list, note},
      {"into a list file", {wad, listFile}, {}, 0, "", note},
      {"the set-up refused",
       {wad},
       [&] { fake.process.setUpFails = true; },
       1,
       "",
       "wadextract: Error during run-time initialization\n"},
      {"standard output full",
       {wad},
       [&] { fake.streams.outputRoom = 4; },
       1,
       "A,12",
       "wadextract: standard output: the list could not be written\n"},
      {"a missing WAD",
       {dir.Path("NONE.WAD")},
       {},
       1,
       "",
       "wadextract: " + dir.Path("NONE.WAD") + ": No such file or directory\n"},
      {"a blank list file",
       {wad, " "},
       {},
       1,
       "",
       "wadextract: LIST-FILE is empty or blank\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnConsole();
    fake.process = FakeProcess{};
    fake.streams.output.clear();
    fake.streams.error.clear();
    fake.streams.outputRoom = SIZE_MAX;
    screen.Clear();
    if (c.setUp) c.setUp();
    NativePathFileHost paths;
    Host host{files, fake.streams, screen, keyboard, fake.process, paths};
    bool ran = false;
    const int code = RunProcess(
        host,
        [&] {
          CommandLine line;
          line.action = CommandLine::Action::List;
          line.paths = c.paths;
          return line;
        },
        [&](FileTable&, Console&, LineInput&) { ran = true; });
    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(fake.streams.output, c.output);
    EXPECT_EQ(fake.streams.error, c.error);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(fake.process.setUpDone) << "the terminal is not taken";
    EXPECT_TRUE(fake.process.setUpWithoutTerminalDone);
    EXPECT_EQ(screen.Screen(), std::string(25, '|')) << "nothing drawn";
    EXPECT_TRUE(keyboard.events.empty());
    if (c.paths.size() > 1 && c.exitCode == 0) {
      EXPECT_EQ(dir.Read("GAME.LST"), list);
    }
  }
}

// A set-up failure before the command line is read: a run that asks for
// --list tells it on standard error as the list mode tells its failures.
TEST_F(ProcessEnd, ASetUpFailureOfTheListModeIsItsOneLine) {
  RefusingPathFileHost paths;
  Host host{files, fake.streams, screen, keyboard, fake.process, paths};
  const int code = RunProcess(
      host, []() -> CommandLine { throw std::bad_alloc(); },
      [](FileTable&, Console&, LineInput&) {}, true);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(fake.streams.output, "");
  EXPECT_EQ(fake.streams.error,
            "wadextract: Error during run-time initialization\n");
  const char* const list[] = {"wadextract", "--list", "GAME.WAD"};
  const char* const dialogue[] = {"wadextract", "GAME.WAD", "--list"};
  EXPECT_TRUE(AsksForCommandMode(3, list));
  EXPECT_FALSE(AsksForCommandMode(3, dialogue));
}

// The second group of the location names the failing step: the same step
// gives the same group every time, wherever the program was built.
TEST(CallSite, SameStepSameIdInEveryBuildDirectory) {
  auto site = [] { return CallSiteId(CallSite::Here()); };
  EXPECT_EQ(site(), site());
  EXPECT_EQ(CallSiteId("/a/b/file_table.cc", 10),
            CallSiteId("/elsewhere/file_table.cc", 10));
}

const std::filesystem::path Sources =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
    "src";

std::string ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The run-time operations: every function that takes the caller's site
// (a CallSite defaulted to CallSite::Here()), as the headers declare them.
std::set<std::string> Operations() {
  static const std::regex Declared(
      R"((\w+)\([^;{}()]*CallSite where = CallSite::Here\(\)\))");
  std::set<std::string> names;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(Sources)) {
    if (entry.path().extension() != ".h") continue;
    const std::string text = ReadSource(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), Declared), end;
         it != end; ++it) {
      names.insert((*it)[1].str());
    }
  }
  return names;
}

// A site that a report may name: a line of the program's own code (the
// driver, the copy, the ends of the process) that calls an operation, or
// takes its own site.
struct ProgramSite {
  std::string where;  // file:line
  std::string text;   // the line
  int calls;          // operations called on it
};

std::vector<ProgramSite> ProgramSites() {
  std::string alternatives;
  for (const std::string& name : Operations()) alternatives += "|" + name;
  const std::regex call(R"(CallSite::Here\(\)|\b()" + alternatives.substr(1) +
                        R"()\()");
  std::vector<ProgramSite> sites;
  for (const auto& entry :
       std::filesystem::directory_iterator(Sources / "extract")) {
    if (entry.path().extension() != ".cc") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (std::uint32_t number = 1; std::getline(in, line); ++number) {
      const std::string code = line.substr(0, line.find("//"));
      const int calls = static_cast<int>(
          std::distance(std::sregex_iterator(code.begin(), code.end(), call),
                        std::sregex_iterator()));
      if (calls == 0) continue;
      sites.push_back(
          {entry.path().filename().string() + ":" + std::to_string(number),
           line, calls});
    }
  }
  return sites;
}

std::uint16_t IdOf(const ProgramSite& site) {
  const std::size_t colon = site.where.rfind(':');
  return CallSiteId(
      site.where.substr(0, colon),
      static_cast<std::uint32_t>(std::stoul(site.where.substr(colon + 1))));
}

// Each of the program's own steps has a location of its own: two steps never
// share the second group of a report.
TEST(CallSite, EveryStepOfTheProgramHasItsOwnLocation) {
  const std::set<std::string> operations = Operations();
  for (const char* name :
       {"Ask", "OpenForReading", "OpenForTextInput", "AtEnd", "ReadField",
        "FieldToInt32", "CreateForWriting", "SetPosition", "ReadBytes",
        "WriteBytes", "CloseFile", "CloseAllFiles", "RaiseRunTimeError"}) {
    EXPECT_TRUE(operations.count(name)) << name << " is not found";
  }
  std::map<std::uint16_t, std::string> seen;
  for (const ProgramSite& site : ProgramSites()) {
    EXPECT_EQ(site.calls, 1) << site.where << " holds two steps: " << site.text;
    auto [it, fresh] = seen.emplace(IdOf(site), site.where);
    EXPECT_TRUE(fresh) << site.where << " has the location of " << it->second;
  }
  EXPECT_FALSE(seen.empty());
}

// A failure inside an operation names the program's call of it: the line of
// the driver or of the copy whose text is given.
TEST(CallSite, AReportNamesTheProgramsOwnCallOfTheFailingOperation) {
  struct Case {
    const char* what;
    std::vector<ByteString> answers;  // the rest is redirected input
    std::string list;                 // LIST.TXT
    std::string message;
    std::string call;  // a text of the line that the report names
  };
  const std::vector<ByteString> given = {"GAME.WAD", "LIST.TXT", "RAW"};
  const std::vector<Case> cases = {
      {"no extension typed",
       {"GAME.WAD", "LIST.TXT"},
       "",
       "Input past end of file",
       "input.Ask(\"Enter the extension"},
      {"no WAD file",
       {"NONE.WAD", "LIST.TXT", "RAW"},
       "",
       "File not found",
       "files.OpenForReading("},
      {"no list",
       {"GAME.WAD", "NONE.TXT", "RAW"},
       "",
       "File not found",
       "files.OpenForTextInput("},
      {"the list ends in an entry", given, "A,0", "Input past end of file",
       "sizeText = ReadField("},
      {"an offset too large", given, "A,9999999999,1\r\n", "Overflow",
       "FieldToInt32(offsetText)"},
      {"a size too large", given, "A,0,9999999999\r\n", "Overflow",
       "FieldToInt32(sizeText)"},
      {"a bad resource name", given, "A+B,0,1\r\n", "Bad file name",
       "files.CreateForWriting("},
      {"a negative offset", given, "A,-5,1\r\n", "Bad record number",
       "files.SetPosition(WadFile"},
  };
  const std::vector<ProgramSite> sites = ProgramSites();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("GAME.WAD", "0123456789");
    dir.Write("LIST.TXT", c.list);
    NativeFileHost files(dir.path());
    FakeStreams streams;
    NullScreenView screen;
    FakeKeyboard keyboard;
    FakeProcess process;
    RefusingPathFileHost paths;
    Host host{files, streams, screen, keyboard, process, paths};
    const int exitCode = RunProcess(
        host,
        [&] {
          return CommandLine{CommandLine::Action::Run, c.answers, {}, {}};
        },
        RunExtraction);
    EXPECT_EQ(exitCode, 255);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        streams.output, match,
        std::regex("\r\n" + c.message +
                   " in module MORBEKAN at address 0A3C:([0-9A-F]{4})\r\n$")))
        << streams.output;
    std::vector<std::string> named;
    for (const ProgramSite& site : sites) {
      if (Hex4(IdOf(site)) == match[1].str()) named.push_back(site.text);
    }
    ASSERT_EQ(named.size(), 1u) << "the location names no step of the program";
    EXPECT_NE(named[0].find(c.call), std::string::npos) << named[0];
  }
}

}  // namespace
