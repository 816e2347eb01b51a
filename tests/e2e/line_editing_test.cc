// The prompts and the line editor on a pseudo-terminal, read back through a
// terminal emulator: what a user at xterm or at the Linux console sees.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/pty_screen.h"
#include "support/temp_dir.h"

namespace {

const std::string First = "Enter the Name of the WAD file to extract from:";
const std::string Second = "Enter the name of the resource data file:";

PtyOptions Terminal(const std::string& term) {
  PtyOptions options;
  options.term = term;
  return options;
}

bool RowIs(PtyScreen& screen, int row, const std::string& text) {
  return screen.WaitFor([&] { return screen.Row(row) == text; });
}

TEST(LineEditing, TheAnswerFollowsThePromptAndTheNextPromptStartsTheNextRow) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  EXPECT_TRUE(screen.CursorVisible());  // shown while a key is awaited
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(First.size()) + 1);
  screen.Type("TITLE\r");
  ASSERT_TRUE(RowIs(screen, 2, Second));
  EXPECT_EQ(screen.Row(1), First + "TITLE");
  EXPECT_EQ(screen.CursorRow(), 2);
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(Second.size()) + 1);
}

TEST(LineEditing, ARefusedLineShowsRedoFromStartBelowAnEmptyRow) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("a,b\r");
  ASSERT_TRUE(RowIs(screen, 4, First));
  EXPECT_EQ(screen.Row(1), First + "a,b");
  EXPECT_EQ(screen.Row(2), "");
  EXPECT_EQ(screen.Row(3), "Redo from start");
  screen.Type("\"a,b\"\r");
  EXPECT_TRUE(RowIs(screen, 5, Second));
}

TEST(LineEditing, APromptAndAnswerFillingTheRowLeaveTheNextRowEmpty) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  const std::string answer(80 - First.size(), 'W');
  screen.Type(answer);
  ASSERT_TRUE(RowIs(screen, 1, First + answer));
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  EXPECT_EQ(screen.CursorRow(), 2);  // column 1 of the next row, not 80
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.Type("\r");
  ASSERT_TRUE(RowIs(screen, 3, Second));
  EXPECT_EQ(screen.Row(2), "");
}

// Home, End, Ins, Del and the arrows as each terminal sends them, typed
// over "abcd": Home X, End Y, Left Left Del, Ins Z, Right W.
struct TerminalKeys {
  const char* term;
  const char* home;
  const char* end;
  const char* insert;
  const char* del;
  const char* left;
  const char* right;
};

TEST(LineEditing, TheEditingKeysOfXtermAndOfTheLinuxConsole) {
  const TerminalKeys terminals[] = {
      {"xterm-256color", "\x1b[H", "\x1b[F", "\x1b[2~", "\x1b[3~", "\x1b[D",
       "\x1b[C"},
      {"xterm-256color", "\x1bOH", "\x1bOF", "\x1b[2~", "\x1b[3~", "\x1bOD",
       "\x1bOC"},  // application cursor mode
      {"linux", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~", "\x1b[D", "\x1b[C"},
      {"screen", "\x1b[1~", "\x1b[4~", "\x1b[2~", "\x1b[3~", "\x1b[D",
       "\x1b[C"},
      {"rxvt", "\x1b[7~", "\x1b[8~", "\x1b[2~", "\x1b[3~", "\x1b[D", "\x1b[C"},
  };
  for (const TerminalKeys& t : terminals) {
    SCOPED_TRACE(std::string(t.term) + " " + (t.home + 1));
    TempDir dir;
    PtyScreen screen(dir.path(), Terminal(t.term));
    ASSERT_TRUE(RowIs(screen, 1, First));
    screen.Type("abcd");
    screen.Type(t.home);
    screen.Type("X");
    ASSERT_TRUE(RowIs(screen, 1, First + "Xbcd"));
    screen.Type(t.end);
    screen.Type("Y");
    ASSERT_TRUE(RowIs(screen, 1, First + "XbcdY"));
    screen.Type(t.left);
    screen.Type(t.left);
    screen.Type(t.del);
    ASSERT_TRUE(RowIs(screen, 1, First + "XbcY"));
    screen.Type(t.insert);
    screen.Type("Z");
    ASSERT_TRUE(RowIs(screen, 1, First + "XbcZY"));
    screen.Type(t.right);
    screen.Type("W");  // Right ended insert mode: W replaces nothing
    ASSERT_TRUE(RowIs(screen, 1, First + "XbcZYW"));
    screen.Type(std::string(t.left) + t.left + "V\r");
    ASSERT_TRUE(RowIs(screen, 2, Second));
    EXPECT_EQ(screen.Row(1), First + "XbcZVW");
  }
}

// The cases of support/line_editor_keys.txt, which the page's tests type
// too, as xterm sends the keys. A lone Esc is followed by a pause, or the
// next key would make it Alt.
TEST(LineEditing, TheSharedTableOfEditingKeys) {
  const std::map<std::string, std::string> xterm = {
      {"Home", "\x1b[H"},       {"End", "\x1b[F"},      {"Insert", "\x1b[2~"},
      {"Delete", "\x1b[3~"},    {"Left", "\x1b[D"},     {"Right", "\x1b[C"},
      {"Up", "\x1b[A"},         {"^Left", "\x1b[1;5D"}, {"^Right", "\x1b[1;5C"},
      {"^End", "\x1b[1;5F"},    {"F5", "\x1b[15~"},     {"Escape", "\x1b"},
      {"Backspace", "\x7f"},
  };
  std::ifstream table(std::filesystem::path(__FILE__).parent_path() /
                      "../support/line_editor_keys.txt");
  ASSERT_TRUE(table) << "no table of cases";
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string keys = line.substr(0, tab), answer = line.substr(tab + 1);
    SCOPED_TRACE(keys);
    TempDir dir;
    PtyScreen screen(dir.path());
    ASSERT_TRUE(RowIs(screen, 1, First));
    for (std::size_t i = 0; i < keys.size();) {
      if (keys[i] != '{') {
        screen.Type(keys.substr(i, 1));
        ++i;
        continue;
      }
      const std::size_t end = keys.find('}', i);
      const std::string name = keys.substr(i + 1, end - i - 1);
      i = end + 1;
      if (name.size() == 2 && name[0] == '^') {
        screen.Type(std::string(1, static_cast<char>(name[1] & 0x1f)));
      } else {
        ASSERT_EQ(xterm.count(name), 1u) << name;
        screen.Type(xterm.at(name));
        if (name == "Escape") screen.Settle(100);
      }
    }
    ASSERT_TRUE(RowIs(screen, 1, First + answer));
    screen.Type("\r");
    ASSERT_TRUE(RowIs(screen, 2, Second));
  }
}

TEST(LineEditing, KeysTypedTogetherWithSequencesAreAppliedInOrder) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("abcd\x1b[H\x1b[3~\x1b[1;5CX\x1b[15~\x1b[A\r");
  ASSERT_TRUE(RowIs(screen, 2, Second));
  EXPECT_EQ(screen.Row(1), First + "bcdX");
}

TEST(LineEditing, ALoneEscClearsTheLine) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("abc");
  ASSERT_TRUE(RowIs(screen, 1, First + "abc"));
  screen.Type("\x1b");
  ASSERT_TRUE(RowIs(screen, 1, First));
  EXPECT_EQ(screen.CursorColumn(), static_cast<int>(First.size()) + 1);
  screen.Type("xyz\r");
  ASSERT_TRUE(RowIs(screen, 2, Second));
  EXPECT_EQ(screen.Row(1), First + "xyz");
}

// A terminal sends Alt with a key as Esc and the key in one piece: the PC's
// Alt key, which the editor answers with one beep, the line kept. Esc then
// a control byte is still Esc and that key.
TEST(LineEditing, AltWithACharacterBeepsOnceAndKeepsTheLine) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("abc");
  ASSERT_TRUE(RowIs(screen, 1, First + "abc"));
  for (const std::string alt : {"\x1bx", "\x1b\xc3\xa9"}) {
    const std::size_t mark = screen.Output().size();
    screen.Type(alt);
    ASSERT_TRUE(screen.WaitFor(
        [&] { return screen.Output().find('\a', mark) != std::string::npos; }));
    screen.Settle(150);  // well past the Esc timeout
    const std::string sent = screen.Output().substr(mark);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\a'), 1);
    EXPECT_EQ(screen.Row(1), First + "abc");
    EXPECT_EQ(screen.CursorColumn(), static_cast<int>(First.size()) + 4);
  }
  screen.Type("d\x1b\x03");  // Esc erases the line, Ctrl-C breaks
  ASSERT_TRUE(screen.WaitForText("*Break*"));
  EXPECT_EQ(screen.Row(1), First + "*Break*");
  EXPECT_EQ(AnswerKeyPrompt(screen), 0);
}

// Keys typed before the start, whole lines, as the shell's terminal took
// them: the program starts once they wait.
PtyOptions TypedBeforeTheStart(std::size_t bytes) {
  PtyOptions options;
  options.before = [bytes] {
    for (int tries = 0; tries < 500; ++tries) {
      int waiting = 0;
      if (ioctl(0, FIONREAD, &waiting) == 0 &&
          static_cast<std::size_t>(waiting) >= bytes) {
        return;
      }
      usleep(10000);
    }
  };
  return options;
}

// Keys typed while the shell still had the terminal (sleep 2; wadextract)
// went through its line settings, which made Enter a line feed: typed
// ahead, it still finishes the answer. A Ctrl-J typed later does nothing.
TEST(LineEditing, EnterTypedBeforeTheStartFinishesTheAnswer) {
  TempDir dir;
  PtyScreen screen(dir.path(), TypedBeforeTheStart(9));
  screen.Type("DEMO.WAD\r");
  ASSERT_TRUE(RowIs(screen, 2, Second));
  EXPECT_EQ(screen.Row(1), First + "DEMO.WAD");
  screen.Type("ab\n");
  ASSERT_TRUE(RowIs(screen, 2, Second + "ab"));
  screen.Settle(100);  // the line feed does nothing
  ASSERT_TRUE(screen.WaitUntilWaitingForInput());
  EXPECT_EQ(screen.Row(2), Second + "ab");
  EXPECT_EQ(screen.Row(3), "");
}

// Typed ahead, an Esc is the Esc key, which erases the line: Esc and a key
// are no Alt key then, though they wait together.
TEST(LineEditing, AnEscTypedBeforeTheStartErasesTheLine) {
  const struct {
    std::string typed;
    std::string answer;
  } cases[] = {
      {"junk\x1bW.WAD\r", "W.WAD"},
      {"abc\x1bx\r", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempDir dir;
    PtyScreen screen(dir.path(), TypedBeforeTheStart(c.typed.size()));
    screen.Type(c.typed);
    ASSERT_TRUE(RowIs(screen, 2, Second));
    EXPECT_EQ(screen.Row(1), First + c.answer);
  }
}

TEST(LineEditing, CharactersOfThePcCharacterSetTypedAsUtf8) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("caf\xc3\xa9\xe2\x82\xac!");  // the euro sign has no PC byte
  ASSERT_TRUE(RowIs(screen, 1, First + "caf\xc3\xa9!"));
}

TEST(LineEditing, ALineGoesOnAfterTheToolWasStoppedAndContinued) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("abc");
  ASSERT_TRUE(RowIs(screen, 1, First + "abc"));
  kill(screen.Pid(), SIGTSTP);
  screen.Settle(100);
  kill(screen.Pid(), SIGCONT);
  screen.Settle(100);
  screen.Type("d\r");
  ASSERT_TRUE(RowIs(screen, 2, Second));
  EXPECT_EQ(screen.Row(1), First + "abcd");
}

TEST(LineEditing, AnInterruptFromOutsideAtAPromptIsCtrlBreak) {
  TempDir dir;
  PtyScreen screen(dir.path());
  ASSERT_TRUE(RowIs(screen, 1, First));
  screen.Type("abc");
  ASSERT_TRUE(RowIs(screen, 1, First + "abc"));
  kill(screen.Pid(), SIGINT);
  ASSERT_TRUE(screen.WaitForText("*Break*"));
  EXPECT_EQ(screen.Row(1), First + "abc*Break*");
  // The key prompt follows, as both streams are the console.
  EXPECT_EQ(AnswerKeyPrompt(screen), 0);
}

}  // namespace
