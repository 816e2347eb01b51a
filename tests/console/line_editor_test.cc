// The line editor over a scripted keyboard and a 25x80 screen: keys in, the
// answer line, the editing position and the cells out.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/editor_screen.h"
#include "support/expect_error.h"

namespace {

// Drives the line editor in two ways. Editing hands keys straight to TakeKey and ApplyGroup, so a
// test can look at the line, the position and the cells after each step. Other tests script a
// keyboard or an input stream and run the whole of EditLine, which shows how keys are grouped,
// when the cursor is visible and what redirection changes. In both, characters collect in a group
// that is applied at 16, at a command key or by ApplyGroup. Screen() and Input() mean the most
// recent EditorConsole, so one must exist before either is called.
Key C(unsigned char c) { return Key::Char(c); }
Key S(SpecialKey k) { return Key::Special(k); }

// The editor right after a prompt, driven key by key as EditLine drives it
// when every key arrives on its own (the group is applied after each key).
struct Editing {
  // The member console is built before this body runs, which is what makes Screen() valid here.
  // The prompt has to be written before StartEditing, because the line begins where the prompt
  // left the cursor.
  explicit Editing(const std::string& prompt = "Q:", int width = 80,
                   int height = 25)
      : console(width, height) {
    Screen().WriteText(prompt);
    editor = StartEditing(Screen(), true);
  }
  // A character only joins the group in TakeKey; without ApplyGroup the line would not show it
  // yet. The outcome is the one TakeKey gave.
  EditOutcome Press(Key key) {
    EditOutcome outcome = TakeKey(editor, key);
    ApplyGroup(editor);
    return outcome;
  }
  // Characters arriving together: groups of 16, then the rest.
  void Paste(const std::string& text) {
    // The cast keeps bytes from 128 up as codes 128 to 255 where char is signed. Outcomes are
    // dropped, so the text should hold no Enter or Ctrl-C.
    for (char c : text) TakeKey(editor, C(static_cast<unsigned char>(c)));
    ApplyGroup(editor);
  }
  // The position must not exceed the line's length, since Right at the end types a space. Home and
  // Right end insert mode, so a test presses Ins after this call, not before.
  void MoveTo(std::size_t position) {
    Press(S(SpecialKey::Home));
    for (std::size_t i = 0; i < position; ++i) Press(S(SpecialKey::Right));
  }

  EditorConsole console;
  LineEditor editor;
};

std::string Trimmed(std::string text) {
  // For a text of blanks only, npos + 1 is 0 and the result is empty, just as GridView::Row gives
  // it for a blank row.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// --- Every row of the key table ---------------------------------------------

struct State {
  // Null in inInsertMode stands for "as in overtype mode"; an empty string is a real expectation,
  // the cleared line.
  const char* line;
  std::size_t position;
};

// What the key does to insert mode: leaves it as it was, switches it off whatever it was, or
// reverses it.
enum class InsertEffect { Keeps, Ends, Toggles };

struct KeyCase {
  const char* name;
  Key key;
  InsertEffect insert;
  EditOutcome outcome;
  bool beeps;
  // From the line "ab cd" with the editing position at 0, at 3 (inside, on
  // the c) and at 5 (the end).
  State overtype[3];
  State inInsertMode[3];  // {nullptr} when the same as in overtype mode
};

constexpr State Unchanged[3] = {{"ab cd", 0}, {"ab cd", 3}, {"ab cd", 5}};
// Three null lines, which send the test to the overtype column for each starting position.
#define SAME                                   \
  {                                            \
    {nullptr, 0}, {nullptr, 0}, { nullptr, 0 } \
  }
#define UNCHANGED \
  { Unchanged[0], Unchanged[1], Unchanged[2] }
// For keys that only move: the line stays "ab cd" and a, b and c are the positions reached from 0,
// 3 and 5.
#define AT(a, b, c)                            \
  {                                            \
    {"ab cd", a}, {"ab cd", b}, { "ab cd", c } \
  }

// Some rows need care. The literals with hex escapes are split because a following b, c or d would
// be read as another hex digit. Tab in overtype mode writes blanks over the text up to the next
// multiple of 8: from 3 it puts 5 blanks after "ab ", wiping out cd, while in insert mode cd moves
// to position 8. Ctrl-C reports Break and goes to the end of the line but keeps insert mode. Keys
// that change nothing come in two kinds, silent ones such as F1 and beeping ones such as Up, so
// both columns matter.
const KeyCase KeyCases[] = {
    {"a character",
     C('x'),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"xb cd", 1}, {"ab xd", 4}, {"ab cdx", 6}},
     {{"xab cd", 1}, {"ab xcd", 4}, {"ab cdx", 6}}},
    {"Ctrl-A, a character",
     C(1),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"\x01"
       "b cd",
       1},
      {"ab \x01"
       "d",
       4},
      {"ab cd\x01", 6}},
     {{"\x01"
       "ab cd",
       1},
      {"ab \x01"
       "cd",
       4},
      {"ab cd\x01", 6}}},
    {"Ctrl-Z, a character",
     C(26),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"\x1a"
       "b cd",
       1},
      {"ab \x1a"
       "d",
       4},
      {"ab cd\x1a", 6}},
     {{"\x1a"
       "ab cd",
       1},
      {"ab \x1a"
       "cd",
       4},
      {"ab cd\x1a", 6}}},
    {"byte 255, a character",
     C(255),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"\xff"
       "b cd",
       1},
      {"ab \xff"
       "d",
       4},
      {"ab cd\xff", 6}},
     {{"\xff"
       "ab cd",
       1},
      {"ab \xff"
       "cd",
       4},
      {"ab cd\xff", 6}}},
    {"Enter", C(13), InsertEffect::Ends, EditOutcome::Finished, false,
     UNCHANGED, SAME},
    {"Backspace",
     C(8),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"b cd", 0}, {"abcd", 2}, {"ab c", 4}},
     SAME},
    {"Del",
     S(SpecialKey::Delete),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"b cd", 0}, {"ab d", 3}, {"ab cd", 5}},
     SAME},
    {"Tab",
     C(9),
     InsertEffect::Keeps,
     EditOutcome::Editing,
     false,
     {{"        ", 8}, {"ab      ", 8}, {"ab cd   ", 8}},
     {{"        ab cd", 8}, {"ab      cd", 8}, {"ab cd   ", 8}}},
    {"Ins", S(SpecialKey::Insert), InsertEffect::Toggles, EditOutcome::Editing,
     false, UNCHANGED, SAME},
    {"Ctrl-R", C(18), InsertEffect::Toggles, EditOutcome::Editing, false,
     UNCHANGED, SAME},
    {"Home", S(SpecialKey::Home), InsertEffect::Ends, EditOutcome::Editing,
     false, AT(0, 0, 0), SAME},
    {"Ctrl-K", C(11), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(0, 0, 0), SAME},
    {"End", S(SpecialKey::End), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(5, 5, 5), SAME},
    {"Ctrl-N", C(14), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(5, 5, 5), SAME},
    {"Left", S(SpecialKey::Left), InsertEffect::Ends, EditOutcome::Editing,
     false, AT(0, 2, 4), SAME},
    {"Ctrl-]", C(29), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(0, 2, 4), SAME},
    {"Right",
     S(SpecialKey::Right),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"ab cd", 1}, {"ab cd", 4}, {"ab cd ", 6}},
     SAME},
    {"Ctrl-\\",
     C(28),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"ab cd", 1}, {"ab cd", 4}, {"ab cd ", 6}},
     SAME},
    {"Ctrl-Left", S(SpecialKey::CtrlLeft), InsertEffect::Ends,
     EditOutcome::Editing, false, AT(0, 0, 3), SAME},
    {"Ctrl-B", C(2), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(0, 0, 3), SAME},
    {"Ctrl-Right", S(SpecialKey::CtrlRight), InsertEffect::Ends,
     EditOutcome::Editing, false, AT(3, 5, 5), SAME},
    {"Ctrl-F", C(6), InsertEffect::Ends, EditOutcome::Editing, false,
     AT(3, 5, 5), SAME},
    {"Ctrl-End",
     S(SpecialKey::CtrlEnd),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"", 0}, {"ab ", 3}, {"ab cd", 5}},
     SAME},
    {"Ctrl-E",
     C(5),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"", 0}, {"ab ", 3}, {"ab cd", 5}},
     SAME},
    {"Esc",
     C(27),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"", 0}, {"", 0}, {"", 0}},
     SAME},
    {"Ctrl-U",
     C(21),
     InsertEffect::Ends,
     EditOutcome::Editing,
     false,
     {{"", 0}, {"", 0}, {"", 0}},
     SAME},
    {"Ctrl-J", C(10), InsertEffect::Ends, EditOutcome::Editing, false,
     UNCHANGED, SAME},
    {"Ctrl-T", C(20), InsertEffect::Keeps, EditOutcome::Editing, false,
     UNCHANGED, SAME},
    {"Ctrl-C", C(3), InsertEffect::Keeps, EditOutcome::Break, false,
     AT(5, 5, 5), SAME},
    {"F1", S(SpecialKey::F1), InsertEffect::Keeps, EditOutcome::Editing, false,
     UNCHANGED, SAME},
    {"F10", S(SpecialKey::F10), InsertEffect::Keeps, EditOutcome::Editing,
     false, UNCHANGED, SAME},
    {"F12", S(SpecialKey::F12), InsertEffect::Keeps, EditOutcome::Editing,
     false, UNCHANGED, SAME},
    {"Ctrl-@", C(0), InsertEffect::Keeps, EditOutcome::Editing, true, UNCHANGED,
     SAME},
    {"Ctrl-G", C(7), InsertEffect::Keeps, EditOutcome::Editing, true, UNCHANGED,
     SAME},
    {"Ctrl-L", C(12), InsertEffect::Keeps, EditOutcome::Editing, true,
     UNCHANGED, SAME},
    {"Ctrl-^", C(30), InsertEffect::Keeps, EditOutcome::Editing, true,
     UNCHANGED, SAME},
    {"Ctrl-_", C(31), InsertEffect::Keeps, EditOutcome::Editing, true,
     UNCHANGED, SAME},
    {"Up", S(SpecialKey::Up), InsertEffect::Keeps, EditOutcome::Editing, true,
     UNCHANGED, SAME},
    {"Down", S(SpecialKey::Down), InsertEffect::Keeps, EditOutcome::Editing,
     true, UNCHANGED, SAME},
    {"PgUp", S(SpecialKey::PageUp), InsertEffect::Keeps, EditOutcome::Editing,
     true, UNCHANGED, SAME},
    {"Ctrl-Home", S(SpecialKey::CtrlHome), InsertEffect::Keeps,
     EditOutcome::Editing, true, UNCHANGED, SAME},
    {"Ctrl-PgDn", S(SpecialKey::CtrlPgDn), InsertEffect::Keeps,
     EditOutcome::Editing, true, UNCHANGED, SAME},
    {"another special key", S(SpecialKey::Unknown), InsertEffect::Keeps,
     EditOutcome::Editing, true, UNCHANGED, SAME},
};

TEST(LineEditorKeys, EveryKeyOfTheTableInBothModesAtThreePositions) {
  const std::size_t starts[3] = {0, 3, 5};
  for (const KeyCase& k : KeyCases) {
    for (bool insert : {false, true}) {
      for (int at = 0; at < 3; ++at) {
        SCOPED_TRACE(std::string(k.name) +
                     (insert ? ", insert mode" : ", overtype") +
                     ", from position " + std::to_string(starts[at]));
        // A new console for each combination, so that the beep count and the key labels start
        // afresh.
        Editing e;
        e.Paste("ab cd");
        e.MoveTo(starts[at]);
        // Has to follow MoveTo, whose Home and Right would switch insert mode off again.
        if (insert) e.Press(S(SpecialKey::Insert));
        const bool labels = Screen().KeyLabelsOn();

        EditOutcome outcome = e.Press(k.key);

        // A null line falls back to the overtype expectation for the same starting position.
        const State& want = insert && k.inInsertMode[at].line
                                ? k.inInsertMode[at]
                                : k.overtype[at];
        EXPECT_EQ(outcome, k.outcome);
        EXPECT_EQ(e.editor.line, want.line);
        EXPECT_EQ(e.editor.position, want.position);
        bool insertAfter = k.insert == InsertEffect::Keeps  ? insert
                           : k.insert == InsertEffect::Ends ? false
                                                            : !insert;
        EXPECT_EQ(e.editor.insert, insertAfter);
        EXPECT_EQ(e.console.Beeps(), k.beeps ? 1 : 0);
        // Only Ctrl-T may change the key labels; for the other keys the state read before the key
        // must still hold.
        EXPECT_EQ(Screen().KeyLabelsOn(), k.key == C(20) ? !labels : labels);
        // The screen shows the line after the prompt, with the cells of
        // removed characters blanked, and the cursor at the position.
        EXPECT_EQ(e.console.view.Row(1),
                  Trimmed("Q:" + std::string(want.line)));
        EXPECT_EQ(Screen().GetCursor().row, 1);
        // The prompt "Q:" takes columns 1 and 2, so position 0 is column 3 and position 5 is
        // column 8.
        EXPECT_EQ(Screen().GetCursor().column,
                  3 + static_cast<int>(want.position));
        EXPECT_EQ(e.console.view.cursorColumn,
                  3 + static_cast<int>(want.position));
      }
    }
  }
}

TEST(LineEditorKeys, EditingOnAnEmptyLine) {
  struct Case {
    const char* name;
    Key key;
    const char* line;
    std::size_t position;
  } cases[] = {
      {"Backspace does nothing", C(8), "", 0},
      {"Del does nothing", S(SpecialKey::Delete), "", 0},
      {"Left stays at 0", S(SpecialKey::Left), "", 0},
      {"Right types a space", S(SpecialKey::Right), " ", 1},
      {"Tab gives 8 spaces", C(9), "        ", 8},
      {"Ctrl-Left stays at 0", S(SpecialKey::CtrlLeft), "", 0},
      {"Ctrl-Right stays at 0", S(SpecialKey::CtrlRight), "", 0},
  };
  // Deleting and moving keys are silent here, not refused with a beep. Right and Tab are the two
  // that make the line grow.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e;
    e.Press(c.key);
    EXPECT_EQ(e.editor.line, c.line);
    EXPECT_EQ(e.editor.position, c.position);
    EXPECT_EQ(e.console.Beeps(), 0);
  }
}

TEST(LineEditorKeys, TabCountsOnTheLinesOwnPositions) {
  // The prompt "Q:" puts position 0 in column 3; the tab still stops at
  // positions that are multiples of 8.
  struct Case {
    std::size_t from;
    // The distance to the next stop, 8 - from % 8: from 13 it is 8 - 5 = 3, and from 8, already on
    // a stop, a full 8.
    std::size_t spaces;
  } cases[] = {{0, 8}, {1, 7}, {3, 5}, {7, 1}, {8, 8}, {13, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Editing e;
    e.Paste(std::string(c.from, 'x'));
    e.Press(C(9));
    EXPECT_EQ(e.editor.line,
              std::string(c.from, 'x') + std::string(c.spaces, ' '));
    EXPECT_EQ(e.editor.position, c.from + c.spaces);
  }
}

// --- Word moves
// ---------------------------------------------------------------

TEST(LineEditorKeys, WordMovesStepOverPunctuationAndBlanks) {
  // Positions: f0 o1 o2 ,3 _4 b5 a6 r7 .8 b9 a10 z11 _12 _13 q14 u15 x16 !17
  const std::string line = "foo, bar.baz  qux!";
  // Ctrl-Right skips the rest of a word and then what is no letter, stopping at the next word or
  // the end; Ctrl-Left does the reverse. At 18, the end, Ctrl-Right stays and adds no space as
  // Right would, which the comparison of the line confirms.
  struct Case {
    SpecialKey key;
    std::size_t from;
    std::size_t to;
  } cases[] = {
      {SpecialKey::CtrlRight, 0, 5},    // over foo, then ", "
      {SpecialKey::CtrlRight, 1, 5},    // from inside a word
      {SpecialKey::CtrlRight, 3, 5},    // from punctuation: only over it
      {SpecialKey::CtrlRight, 5, 9},    // bar, then "."
      {SpecialKey::CtrlRight, 9, 14},   // baz, then two blanks
      {SpecialKey::CtrlRight, 14, 18},  // qux, then "!" to the end
      {SpecialKey::CtrlRight, 18, 18},
      {SpecialKey::CtrlLeft, 18, 14},  // back over "!", then qux
      {SpecialKey::CtrlLeft, 14, 9},   // back over blanks, then baz
      {SpecialKey::CtrlLeft, 11, 9},   // from inside baz to its start
      {SpecialKey::CtrlLeft, 9, 5},    // over ".", then bar
      {SpecialKey::CtrlLeft, 5, 0},    // over ", ", then foo
      {SpecialKey::CtrlLeft, 2, 0},
      {SpecialKey::CtrlLeft, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    Editing e;
    e.Paste(line);
    e.MoveTo(c.from);
    e.Press(S(c.key));
    EXPECT_EQ(e.editor.position, c.to);
    EXPECT_EQ(e.editor.line, line);
  }
}

TEST(LineEditorKeys, BytesFrom128AreNoLettersForWordMoves) {
  Editing e;
  e.Paste(
      "ab\x82"
      "cd");  // é in the PC character set
  e.Press(S(SpecialKey::Home));
  e.Press(S(SpecialKey::CtrlRight));
  // The move passes ab and the byte at 2 and stops on c. Were that byte a letter, the whole text
  // would be one word and the move would end at 5.
  EXPECT_EQ(e.editor.position, 3u);
}

// --- The 255 limit
// ------------------------------------------------------------

TEST(LineEditorLimit, AFullLineRefusesWhatWouldGrowIt) {
  struct Case {
    const char* name;
    bool insert;
    std::size_t at;     // editing position in the full line
    std::string typed;  // one group
    Key key;            // pressed after the group when not a character
    bool beeps;
    std::size_t length;  // afterwards
  } cases[] = {
      {"a character at the end, overtype", false, 255, "x", C(0), true, 255},
      {"a character inside, overtype, replaces", false, 10, "x", C(0), false,
       255},
      {"a group that would run past the end", false, 253, "xyz", C(0), true,
       255},
      {"a character inside, insert mode", true, 10, "x", C(0), true, 255},
      {"a character at the start, insert mode", true, 0, "x", C(0), true, 255},
      {"a Tab at the end", false, 255, "", C(9), true, 255},
      {"a Tab inside, overtype, within the line", false, 8, "", C(9), false,
       255},
      {"a Tab in insert mode", true, 8, "", C(9), true, 255},
      {"Right at the end types no space", false, 255, "", S(SpecialKey::Right),
       true, 255},
  };
  // The limit is tested on the length the line would have. At 253 the group xyz needs 256, so it
  // is refused whole although x and y would fit. A Tab at 255 would run to 256 and beeps; one at 8
  // in overtype mode only replaces positions 8 to 15; one at 8 in insert mode would make 263.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editing e;
    // Goes in as 15 groups of 16 and a last group of 15, exactly to the limit and so without a
    // beep.
    e.Paste(std::string(255, 'a'));
    ASSERT_EQ(e.editor.line.size(), 255u);
    ASSERT_EQ(e.console.Beeps(), 0);
    e.Press(S(SpecialKey::Home));
    for (std::size_t i = 0; i < c.at; ++i) e.Press(S(SpecialKey::Right));
    // Pressed after the moves, because Home and Right end insert mode.
    if (c.insert) e.Press(S(SpecialKey::Insert));
    const std::size_t position = e.editor.position;
    if (!c.typed.empty()) e.Paste(c.typed);
    // C(0) in the table means that no key follows. As a real key it would beep, which the key
    // table covers.
    if (!(c.key == C(0))) e.Press(c.key);
    EXPECT_EQ(e.console.Beeps(), c.beeps ? 1 : 0);
    EXPECT_EQ(e.editor.line.size(), c.length);
    // A refusal leaves no partial result: line and position are those from before the group or
    // key.
    if (c.beeps) {
      EXPECT_EQ(e.editor.line, std::string(255, 'a'));  // nothing entered
      EXPECT_EQ(e.editor.position, position);
    }
  }
}

TEST(LineEditorLimit, OvertypeInsideAFullLineReplaces) {
  Editing e;
  e.Paste(std::string(255, 'a'));
  e.MoveTo(10);
  e.Paste("xyz");
  // 10 + 3 + 242 = 255: the length is unchanged, so the limit does not come into play.
  EXPECT_EQ(e.editor.line,
            std::string(10, 'a') + "xyz" + std::string(242, 'a'));
  EXPECT_EQ(e.editor.position, 13u);
  EXPECT_EQ(e.console.Beeps(), 0);
}

// --- Key groups
// ---------------------------------------------------------------

TEST(LineEditorGroups, SeventeenCharactersArrivingTogetherAreAppliedAs16And1) {
  // 240 characters in the line: a group of 16 would make 256 and is refused
  // whole with one beep; the 17th character, a group of its own, fits.
  EditorConsole console;
  // Keys that arrive separately are applied one at a time, so the line holds 240 characters and no
  // group is open when the 0 arrives. The 0 and the next 15 characters then make the group of 16,
  // and # is left over.
  console.keyboard.TypeSeparately(std::string(240, 'a'));
  console.keyboard.PressSeparately(C('0'));  // the paste starts here
  console.keyboard.Type("123456789ABCDEF#");
  console.keyboard.PressSeparately(C(13));
  ByteString line = Input().EditLine();
  EXPECT_EQ(line, std::string(240, 'a') + "#");
  EXPECT_EQ(console.Beeps(), 1);
}

TEST(LineEditorGroups, CharactersTypedOneByOneAreAppliedOneByOne) {
  EditorConsole console;
  console.keyboard.TypeSeparately(std::string(240, 'a'));
  console.keyboard.TypeSeparately("0123456789ABCDEF#");
  console.keyboard.PressSeparately(C(13));
  ByteString line = Input().EditLine();
  // The 15 characters 0 to E bring the line to 255. F and # are refused separately, one beep each,
  // where a group of 16 would have been refused as a whole.
  EXPECT_EQ(line, std::string(240, 'a') + "0123456789ABCDE");
  EXPECT_EQ(console.Beeps(), 2);  // F and #
}

TEST(LineEditorGroups, ACommandKeyAppliesTheGroupInTheModeInForceFirst) {
  // "xy" typed ahead in insert mode, then Left: the group goes in by
  // insertion, then Left moves back and ends insert mode.
  EditorConsole console;
  console.keyboard.Type("abc");
  console.keyboard.Press(S(SpecialKey::Home));
  console.keyboard.Press(S(SpecialKey::Insert));
  console.keyboard.Type("xy");
  console.keyboard.Press(S(SpecialKey::Left));
  // Left moved from 2 to 1 in "xyabc" and ended insert mode, so Z replaces the y instead of going
  // in before it.
  console.keyboard.Type("Z");
  console.keyboard.Press(C(13));
  EXPECT_EQ(Input().EditLine(), "xZabc");
}

TEST(LineEditorGroups, RedirectedBytesGoInGroupsOf16UntilACommandKey) {
  // From a file nothing waits for the keyboard: 240 bytes are 15 groups,
  // the next 16 a group refused whole, the last one a group at Enter.
  EditorConsole console(80, 25, /*inputIsConsole=*/false, true);
  console.streams.input = std::string(240, 'a') + std::string(17, 'b') + "\r";
  EXPECT_EQ(Input().EditLine(), std::string(240, 'a') + "b");
  EXPECT_EQ(console.Beeps(), 1);
  EXPECT_EQ(console.view.Row(1), std::string(80, 'a'));
  // There is no prompt, so 240 characters fill rows 1 to 3 exactly and the single b starts row 4.
  EXPECT_EQ(console.view.Row(4), "b");
}

// --- The line over several rows
// -----------------------------------------------

TEST(LineEditorScreen,
     TheLineWrapsAtTheMarginAndTheCursorNeverWaitsInColumn81) {
  const std::string prompt(70, 'p');
  Editing e(prompt);
  e.Paste("0123456789");  // exactly fills the row
  EXPECT_EQ(Screen().GetCursor().row, 2);
  EXPECT_EQ(Screen().GetCursor().column, 1);
  // These continue in row 2, where the cursor already stands; position 13 is column 4.
  e.Paste("abc");
  EXPECT_EQ(e.console.view.Row(1), prompt + "0123456789");
  EXPECT_EQ(e.console.view.Row(2), "abc");
  EXPECT_EQ(Screen().GetCursor().column, 4);
  // Back from column 1 to the last column of the row above.
  for (int i = 0; i < 4; ++i) e.Press(S(SpecialKey::Left));
  // Four steps back from position 13 give position 9, which is column 71 + 9 = 80 of the prompt's
  // row.
  EXPECT_EQ(Screen().GetCursor().row, 1);
  EXPECT_EQ(Screen().GetCursor().column, 80);
  // Deleting there pulls the next row's text back over the margin.
  e.Press(S(SpecialKey::Delete));
  EXPECT_EQ(e.console.view.Row(1), prompt + "012345678a");
  EXPECT_EQ(e.console.view.Row(2), "bc");
  // Esc must blank the cells in both rows and return to position 0, the column right after the 70
  // characters of the prompt.
  e.Press(C(27));
  EXPECT_EQ(e.console.view.Row(1), prompt);
  EXPECT_EQ(e.console.view.Row(2), "");
  EXPECT_EQ(Screen().GetCursor().row, 1);
  EXPECT_EQ(Screen().GetCursor().column, 71);
}

TEST(LineEditorScreen, APromptEndingInTheLastColumnStartsTheLineOnTheNextRow) {
  const std::string prompt(80, 'p');
  Editing e(prompt);
  // StartEditing carries out the pending wrap, so position 0 is at the start of row 2. Home must
  // come back to this place and not to the end of the prompt's row.
  EXPECT_EQ(Screen().GetCursor().row, 2);
  EXPECT_EQ(Screen().GetCursor().column, 1);
  e.Paste("ab");
  EXPECT_EQ(e.console.view.Row(2), "ab");
  e.Press(S(SpecialKey::Home));
  EXPECT_EQ(Screen().GetCursor().row, 2);
  EXPECT_EQ(Screen().GetCursor().column, 1);
}

TEST(LineEditorScreen, ALineRunningPastTheTextViewScrollsItAndKeepsRow25) {
  EditorConsole console;
  Screen().ToggleKeyLabels();  // row 25 must stay as it is
  const std::string labels = console.view.RowBytes(25);
  // From row 1 this leads to row 24. The line end after "top" then scrolls once, so "top" stands
  // on row 23 when the prompt is written.
  for (int i = 0; i < 23; ++i) Screen().WriteLineEnd();
  Screen().WriteText("top");
  Screen().WriteLineEnd();
  const std::string prompt(70, 'p');
  Screen().WriteText(prompt);  // on row 24, the last of the text view
  LineEditor editor = StartEditing(Screen(), true);
  for (char c : std::string("0123456789")) TakeKey(editor, C(c));
  ApplyGroup(editor);
  // The position after the last column is shown on a new row 24.
  EXPECT_EQ(console.view.Row(22), "top");
  EXPECT_EQ(console.view.Row(23), prompt + "0123456789");
  EXPECT_EQ(console.view.Row(24), "");
  EXPECT_EQ(Screen().GetCursor().row, 24);
  EXPECT_EQ(Screen().GetCursor().column, 1);
  for (char c : std::string("abcdefghij")) TakeKey(editor, C(c));
  ApplyGroup(editor);
  TakeKey(editor, S(SpecialKey::Home));
  // The scroll moved the start of the line up from row 24 to row 23. The editor has to follow it,
  // or Home would land one row too low.
  EXPECT_EQ(Screen().GetCursor().row, 23);
  EXPECT_EQ(Screen().GetCursor().column, 71);
  TakeKey(editor, S(SpecialKey::End));
  EXPECT_EQ(Screen().GetCursor().row, 24);
  EXPECT_EQ(Screen().GetCursor().column, 11);
  EXPECT_EQ(console.view.Row(24), "abcdefghij");
  EXPECT_EQ(console.view.RowBytes(25), labels);
}

TEST(LineEditorScreen, AFullLineOverFourRowsAtTheBottomOfTheScreen) {
  EditorConsole console;
  for (int i = 0; i < 23; ++i) Screen().WriteLineEnd();
  Screen().WriteText("Name:");
  LineEditor editor = StartEditing(Screen(), true);
  std::string text;
  // The repeating alphabet makes each row begin with a different letter, so a row drawn from the
  // wrong offset would show; a single repeated character would hide it.
  for (int i = 0; i < 255; ++i) text += static_cast<char>('A' + i % 26);
  for (char c : text) TakeKey(editor, C(c));
  ApplyGroup(editor);
  // 5 + 255 = 260 cells: rows 21 to 24 after three scrolls.
  EXPECT_EQ(console.view.Row(21), "Name:" + text.substr(0, 75));
  EXPECT_EQ(console.view.Row(22), text.substr(75, 80));
  EXPECT_EQ(console.view.Row(23), text.substr(155, 80));
  EXPECT_EQ(console.view.Row(24), text.substr(235));
  EXPECT_EQ(Screen().GetCursor().row, 24);
  // 260 - 3 * 80 = 20 cells stand in the last row, so the cursor waits in column 21.
  EXPECT_EQ(Screen().GetCursor().column, 21);
  TakeKey(editor, S(SpecialKey::Home));
  EXPECT_EQ(Screen().GetCursor().row, 21);
  EXPECT_EQ(Screen().GetCursor().column, 6);
  // Pressed at position 0, Esc still removes the whole line, so the three rows below the first
  // must become blank while the prompt stays.
  TakeKey(editor, C(27));
  for (int row = 22; row <= 24; ++row) EXPECT_EQ(console.view.Row(row), "");
  EXPECT_EQ(console.view.Row(21), "Name:");
}

TEST(LineEditorScreen, RowsScrolledAwayAboveATinyScreenAreNotDrawn) {
  // A 10x3 screen has a text view of two rows; a 30-character line leaves
  // its first row above the screen and the cursor stays on the screen.
  Editing e("Q:", 10, 3);
  e.Paste(std::string(28, 'x') + "yz");
  // Prompt and line make 32 cells: three full rows of 10 and one of 2. The text view shows the
  // last two, ten x and then yz.
  EXPECT_EQ(e.console.view.Row(1), std::string(10, 'x'));
  EXPECT_EQ(e.console.view.Row(2), "yz");
  e.Press(S(SpecialKey::Home));
  // Position 0 has scrolled off the top, so no exact place is asked for, only that the cursor
  // stays inside the two rows and ten columns.
  EXPECT_GE(Screen().GetCursor().row, 1);
  EXPECT_LE(Screen().GetCursor().row, 2);
  EXPECT_LE(Screen().GetCursor().column, 10);
}

// --- The cursor while a key is awaited
// ----------------------------------------

TEST(LineEditorCursor, ShownWhileWaitingUnderlineOrBlockAndHiddenOtherwise) {
  EditorConsole console;
  std::vector<CursorShape> shapes;
  // Notes the shape at the moment a key is read, which is what the user sees while the editor
  // waits.
  console.keyboard.onRead = [&] { shapes.push_back(console.view.shape); };
  console.keyboard.TypeSeparately("a");
  console.keyboard.PressSeparately(S(SpecialKey::Insert));
  console.keyboard.TypeSeparately("b");
  console.keyboard.PressSeparately(S(SpecialKey::Home));  // ends insert mode
  console.keyboard.PressSeparately(C(13));
  EXPECT_EQ(Input().EditLine(), "ab");
  // One shape per read, for a, Ins, b, Home and Enter. A key's effect shows only at the next read:
  // Ins is still read under Underline, and Home, which ends insert mode, still under Block.
  EXPECT_EQ(shapes, (std::vector<CursorShape>{
                        CursorShape::Underline, CursorShape::Underline,
                        CursorShape::Block, CursorShape::Block,
                        CursorShape::Underline}));
  EXPECT_EQ(console.view.shape, CursorShape::Hidden);
}

TEST(LineEditorCursor, NotShownForKeysAlreadyWaiting) {
  EditorConsole console;
  std::vector<CursorShape> shapes;
  console.keyboard.onRead = [&] { shapes.push_back(console.view.shape); };
  console.keyboard.Type("ab\r");  // typed ahead
  EXPECT_EQ(Input().EditLine(), "ab");
  // Three reads, for a, b and Enter, none of which had to wait, so the cursor stays hidden
  // throughout.
  EXPECT_EQ(shapes, std::vector<CursorShape>(3, CursorShape::Hidden));
}

// --- Keys from redirected standard input
// --------------------------------------

TEST(LineEditorRedirected, EachByteIsTheKeyWithThatCode) {
  // The control bytes act like the keys of the table. In "bytes 29 and 28 move", two steps left go
  // from 3 to 1, X replaces the b, byte 28 steps over the c and Y is added at the end. In "byte 10
  // ends insert mode", byte 11 goes to the start, byte 18 switches insert mode on, X is inserted,
  // and after the line feed Y replaces the a. So a line feed adds nothing to the line but is not
  // without effect.
  struct Case {
    const char* name;
    std::string input;
    std::string line;
  } cases[] = {
      {"line feeds are ignored", "ab\ncd\n\r", "abcd"},
      {"byte 26 is a character",
       "a\x1a"
       "b\r",
       "a\x1a"
       "b"},
      {"byte 8 deletes", "abc\b\r", "ab"},
      {"byte 27 clears the line", "abc\x1bxy\r", "xy"},
      {"byte 9 is a tab", "ab\tc\r", "ab" + std::string(6, ' ') + "c"},
      {"bytes 29 and 28 move",
       "abc\x1d\x1dX\x1c"
       "Y\r",
       "aXcY"},
      {"byte 18 switches insert mode", "abc\x0b\x12XY\r", "XYabc"},
      {"byte 10 ends insert mode", "abc\x0b\x12X\nY\r", "XYbc"},
      {"byte 5 deletes to the end", "abcdef\x0b\x1c\x05\r", "a"},
      {"byte 7 beeps",
       "a\x07"
       "b\r",
       "ab"},
      {"bytes 128 to 255 are characters", "\x80\xff\r", "\x80\xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorConsole console(80, 25, /*inputIsConsole=*/false, true);
    console.streams.input = c.input;
    EXPECT_EQ(Input().EditLine(), c.line);
    EXPECT_EQ(console.view.Row(1),
              c.line.substr(0, c.line.find_last_not_of(' ') + 1));
  }
}

TEST(LineEditorRedirected, TheEndOfInputWhileAKeyIsAwaitedIsError62) {
  // The third input shows that a line feed does not finish the line: without a byte 13 the editor
  // reads on and meets the end of the input.
  for (const char* input : {"", "abc", "abc\ndef\n"}) {
    SCOPED_TRACE(input);
    EditorConsole console(80, 25, /*inputIsConsole=*/false, true);
    console.streams.input = input;
    EXPECT_EQ(RaisedError([] { Input().EditLine(); }), Err::InputPastEndOfFile);
    // The error leaves through EditLine and must not leave a visible cursor behind.
    EXPECT_EQ(console.view.shape, CursorShape::Hidden);
  }
}

TEST(LineEditorRedirected, AKeyboardThatIsGoneIsError62Too) {
  EditorConsole console;
  console.keyboard.Type("ab");
  // The typed characters are not returned as an answer: with no Enter before the end, the call
  // raises the error.
  console.keyboard.EndInput();
  EXPECT_EQ(RaisedError([] { Input().EditLine(); }), Err::InputPastEndOfFile);
}

TEST(LineEditorRedirected, BothStreamsRedirectedShowNothing) {
  EditorConsole console(80, 25, false, false);
  console.streams.input = "abc\x1d\x1dX\r";
  // Taken after the console is built, so that its own ClearScreen does not count.
  const int flushes = console.view.flushes;
  EXPECT_EQ(Input().EditLine(), "aXc");
  EXPECT_EQ(console.view.Row(1), "");
  EXPECT_EQ(console.view.flushes, flushes);  // not a single screen change
  EXPECT_EQ(console.streams.output, "aXc");  // the line, written at Enter
}

TEST(LineEditorRedirected, OutputRedirectedGetsTheWholeLineOnceAtEnter) {
  EditorConsole console(80, 25, /*inputIsConsole=*/true, false);
  console.keyboard.TypeSeparately("abd");
  // Left puts the position on the d, and the c replaces it in overtype mode. Standard output must
  // show neither the d nor the move.
  console.keyboard.PressSeparately(S(SpecialKey::Left));
  console.keyboard.TypeSeparately("c");
  console.keyboard.PressSeparately(C(13));
  EXPECT_EQ(Input().EditLine(), "abc");
  EXPECT_EQ(console.streams.output, "abc");  // no echo, no edits
  EXPECT_EQ(console.view.Row(1), "abc");     // the echo is on the screen
}

}  // namespace
