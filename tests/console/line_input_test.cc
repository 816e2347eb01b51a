// Asking: the prompt, the answer taken from the line, "Redo from start",
// on the screen and in a redirected transcript.
#include "console/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "console/editor_screen.h"
#include "support/temp_dir.h"

namespace {

// Each row gives a typed line, the answer expected from it, and whether text must be left over. A
// comma outside quotes, or text other than blanks after a closing quote, counts as left over.
TEST(TakeAnswer, OneAnswerPerLine) {
  struct Case {
    const char* name;
    std::string line;
    std::string answer;
    bool refused;
  } cases[] = {
      {"a comma outside quotes", "a,b", "a", true},
      {"a comma between quotes", "\"a,b\"", "a,b", false},
      {"text after the closing quote", "\"a\"b", "a", true},
      {"blanks after the closing quote", "\"a\"   ", "a", false},
      {"spaces kept between quotes", "\"  x  \"", "  x  ", false},
      {"spaces around an unquoted answer go", "  x  ", "x", false},
      {"spaces inside an unquoted answer stay", " a b ", "a b", false},
      {"an opening quote without a closing one", "\"ab  ", "ab  ", false},
      {"a quote inside an unquoted answer", "a\"b", "a\"b", false},
      {"an empty line", "", "", false},
      {"spaces only", "   ", "", false},
      {"a comma alone", ",", "", true},
      {"spaces before the comma", "a  ,", "a", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TakenAnswer taken = TakeAnswer(c.line);
    EXPECT_EQ(taken.answer, c.answer);
    EXPECT_EQ(taken.somethingLeft, c.refused);
  }
}

// The prompt is 47 characters long, so 33 columns of an 80-column row remain for the answer. The
// row-filling test below derives its answer length from this.
const std::string FirstPrompt =
    "Enter the Name of the WAD file to extract from:";

TEST(Ask, TheAnswerFollowsThePromptAndTheNextPromptStartsTheNextRow) {
  EditorConsole console;
  // Both lines are queued before the first Ask, which must take keys only up to its own Enter and
  // leave "x" for the second call.
  console.keyboard.TypeSeparately("TITLE\r");
  console.keyboard.TypeSeparately("x\r");
  EXPECT_EQ(Input().Ask(FirstPrompt), "TITLE");
  EXPECT_EQ(Screen().GetCursor().row, 2);
  EXPECT_EQ(Screen().GetCursor().column, 1);
  EXPECT_EQ(Input().Ask("Next:"), "x");
  EXPECT_EQ(console.view.Row(1), FirstPrompt + "TITLE");
  EXPECT_EQ(console.view.Row(2), "Next:x");
}

TEST(Ask, ARefusedLineShowsRedoFromStartAndAsksAgain) {
  // The braces hold plain character pointers. Declaring the loop variable as std::string is what
  // lets refused + "\r" concatenate.
  for (std::string refused : {"a,b", "\"a\"b"}) {
    SCOPED_TRACE(refused);
    EditorConsole console;
    console.keyboard.TypeSeparately(refused + "\r");
    console.keyboard.TypeSeparately("\"a,b\"\r");
    EXPECT_EQ(Input().Ask("Q:"), "a,b");
    EXPECT_EQ(console.view.Row(1), "Q:" + refused);
    // Enter moves to row 2, and an empty line separates the refused text from the message. The
    // message lands on row 3, the repeated prompt on row 4, and its Enter leaves the cursor on row
    // 5.
    EXPECT_EQ(console.view.Row(2), "");
    EXPECT_EQ(console.view.Row(3), "Redo from start");
    EXPECT_EQ(console.view.Row(4), "Q:\"a,b\"");
    EXPECT_EQ(Screen().GetCursor().row, 5);
  }
}

TEST(Ask, ARedirectedTranscriptHoldsPromptAnswerAndLineEnds) {
  EditorConsole console(80, 25, /*inputIsConsole=*/false, false);
  // A bare CR ends each input line, while the transcript gets CR LF. The first Ask uses up two
  // lines, because "a,b" is refused, and leaves "second" for the next prompt.
  console.streams.input = "a,b\r\"a,b\"\rsecond\r";
  EXPECT_EQ(Input().Ask("Q:"), "a,b");
  EXPECT_EQ(Input().Ask("R:"), "second");
  EXPECT_EQ(console.streams.output,
            "Q:a,b\r\n\r\nRedo from start\r\nQ:\"a,b\"\r\nR:second\r\n");
}

TEST(Ask, APromptAndAnswerThatFillTheRowLeaveTheNextRowEmpty) {
  EditorConsole console;
  // 80 - 47 = 33 characters, so the last one lands in column 80.
  const std::string answer(80 - FirstPrompt.size(), 'W');
  console.keyboard.TypeSeparately(answer);
  console.keyboard.PressSeparately(Key::Char(13));
  console.keyboard.TypeSeparately("x\r");
  CursorPosition atEnter;
  // The hook has to be set before Ask, which returns only after Enter. It records the cursor once
  // the 33 answer keys have been read and only Enter is still due.
  console.keyboard.onRead = [&] {
    if (console.keyboard.keysRead == answer.size())
      atEnter = Screen().GetCursor();
  };
  EXPECT_EQ(Input().Ask(FirstPrompt), answer);
  EXPECT_EQ(atEnter.row, 2);  // while editing: column 1 of the next row
  EXPECT_EQ(atEnter.column, 1);
  // Editing had already moved to row 2, so the line end written there goes on to row 3 and leaves
  // row 2 empty.
  EXPECT_EQ(console.view.cursorRow, 3);
  EXPECT_EQ(Input().Ask("Next:"), "x");
  EXPECT_EQ(console.view.Row(1), FirstPrompt + answer);
  EXPECT_EQ(console.view.Row(2), "");
  EXPECT_EQ(console.view.Row(3), "Next:x");
}

TEST(Ask, EnterInsideTheLineEndsItFromThere) {
  // The line end is written where the cursor stood: text after the cursor
  // stays on the row, and the next output starts on the row below.
  EditorConsole console;
  console.keyboard.TypeSeparately("abc");
  // Home moves the cursor back onto the "a", yet Enter still returns the whole line, not just the
  // part before the cursor.
  console.keyboard.PressSeparately(Key::Special(SpecialKey::Home));
  console.keyboard.PressSeparately(Key::Char(13));
  EXPECT_EQ(Input().Ask("Q:"), "abc");
  EXPECT_EQ(console.view.Row(1), "Q:abc");
  EXPECT_EQ(Screen().GetCursor().row, 2);
  EXPECT_EQ(Screen().GetCursor().column, 1);
}

TEST(Ask, KeysTypedAheadServeTheNextPrompts) {
  EditorConsole console;
  // Both lines are waiting before the first prompt appears, so an Ask that discarded pending keys
  // or read past its CR would lose "two".
  console.keyboard.Type("one\rtwo\r");
  EXPECT_EQ(Input().Ask("A:"), "one");
  EXPECT_EQ(Input().Ask("B:"), "two");
  EXPECT_EQ(console.view.Row(1), "A:one");
  EXPECT_EQ(console.view.Row(2), "B:two");
}

TEST(Ask, EveryLineStartsInOvertypeMode) {
  EditorConsole console;
  console.keyboard.TypeSeparately("ab");
  // Insert switches the mode at the end of the first line. If that carried over, the X typed at
  // the start of "cd" would give "Xcd" instead of "Xd".
  console.keyboard.PressSeparately(Key::Special(SpecialKey::Insert));
  console.keyboard.TypeSeparately("\rcd");
  console.keyboard.PressSeparately(Key::Special(SpecialKey::Home));
  console.keyboard.TypeSeparately("X\r");
  EXPECT_EQ(Input().Ask("A:"), "ab");
  EXPECT_EQ(Input().Ask("B:"), "Xd");
}

TEST(Ask, OutputRedirectedShowsTheAnswersOnePerRowOnTheScreen) {
  EditorConsole console(80, 25, /*inputIsConsole=*/true, false);
  console.keyboard.TypeSeparately("one\r");
  console.keyboard.TypeSeparately("a,b\r");
  console.keyboard.TypeSeparately("two\r");
  EXPECT_EQ(Input().Ask("Q1:"), "one");
  EXPECT_EQ(Input().Ask("Q2:"), "two");
  // The screen gets just the typed lines. Prompts, the empty line and the redo message go to the
  // redirected stream, which holds the typed text as well.
  EXPECT_EQ(console.view.Row(1), "one");
  EXPECT_EQ(console.view.Row(2), "a,b");
  EXPECT_EQ(console.view.Row(3), "two");
  EXPECT_EQ(console.streams.output,
            "Q1:one\r\nQ2:a,b\r\n\r\nRedo from start\r\nQ2:two\r\n");
}

TEST(Ask, CtrlCEndsTheLineWithABreakAfterTheTypedText) {
  EditorConsole console(80, 25, /*inputIsConsole=*/false, true);
  // The literal is split because a hex escape takes in all hex digits after it, and d, e and f
  // would join \x03.
  console.streams.input =
      "abc\x0b\x03"
      "def\r";  // Ctrl-C with the cursor at 0
  EXPECT_THROW(Input().Ask("Q:"), BreakRequested);
  EXPECT_EQ(console.view.Row(1), "Q:abc");
  // The break first moves the cursor behind the typed text: two prompt columns plus three letters
  // put it at column 6. The extra parentheses keep the macro from splitting its argument at the
  // comma inside the braces.
  EXPECT_EQ(Screen().GetCursor(), (CursorPosition{1, 6}));
}

TEST(Ask, AnInterruptFromOutsideIsABreakWhileTheLineIsTyped) {
  EditorConsole console;
  console.keyboard.Type("ab");
  console.keyboard.Press(Key::Special(SpecialKey::Home));
  console.keyboard.Interrupt();
  EXPECT_THROW(Input().Ask("Q:"), BreakRequested);
  EXPECT_EQ(console.view.Row(1), "Q:ab");
  EXPECT_EQ(Screen().GetCursor(), (CursorPosition{1, 5}));
  // Ask leaves through an exception here, so the flag must be reset on that path too, not just on
  // a normal return.
  EXPECT_FALSE(console.keyboard.interruptsAccepted)
      << "accepted only while typing";
}

}  // namespace
