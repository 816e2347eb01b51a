#include "console/line_input.h"

#include <optional>

#include "console/console_output.h"
#include "base/message_table.h"
#include "base/run_time_error.h"
#include "base/field_text.h"

namespace {

Keyboard* keyboard = nullptr;
StandardStreams* streams = nullptr;

// The cursor is shown only while a key is awaited; this is what was last
// asked of console output, so the shape is set once per wait, not per key.
CursorShape cursorShape = CursorShape::Hidden;

void SetCursorShape(CursorShape shape) {
  if (shape == cursorShape) return;
  cursorShape = shape;
  ShowCursor(shape);
}

void HideCursor() { SetCursorShape(CursorShape::Hidden); }

// An underline in overtype mode, a block in insert mode.
void ShowWaitingCursor(const LineEditor& editor) {
  if (!editor.shown) return;
  SetCursorShape(editor.insert ? CursorShape::Block : CursorShape::Underline);
}

// The next key: a byte of redirected standard input with the meaning of its
// code, or a key from the keyboard (typed-ahead keys first).
Key AwaitKey(const LineEditor& editor) {
  if (InputRedirected()) {
    ShowWaitingCursor(editor);
    int byte = streams->ReadInputByte();
    if (byte < 0) {
      // The line typed so far never becomes an answer.
      HideCursor();
      RaiseRunTimeError(Err::InputPastEndOfFile);
    }
    return Key::Char(static_cast<unsigned char>(byte));
  }
  if (!keyboard->KeyWaiting()) ShowWaitingCursor(editor);
  const KeyWait wait = keyboard->ReadKey();
  switch (wait.end) {
    case KeyWaitEnd::Key:
      return wait.key;
    case KeyWaitEnd::Interrupt:
      return Key::Char(3);  // Ctrl-Break acts as Ctrl-C does
    case KeyWaitEnd::InputEnded:
      break;
  }
  HideCursor();
  RaiseRunTimeError(Err::InputPastEndOfFile);
}

// Interrupts count as Ctrl-Break for as long as a line is being typed.
class InterruptsAccepted {
 public:
  InterruptsAccepted() { keyboard->AcceptInterrupts(true); }
  ~InterruptsAccepted() { keyboard->AcceptInterrupts(false); }
};

}  // namespace

void StartLineInput(Keyboard& keys, StandardStreams& standard) {
  keyboard = &keys;
  streams = &standard;
  cursorShape = CursorShape::Hidden;
}

namespace {

// One key taken: the cursor hidden while the line is drawn, the key's
// action, the key group applied once no further key is waiting, and the
// cursor shown again for the next wait, all in one write to the display.
EditOutcome HandleKey(LineEditor& editor, Key key) {
  std::optional<ConsoleBatch> batch;
  if (editor.shown) batch.emplace();
  if (!OnlyJoinsGroup(editor, key)) HideCursor();  // it draws
  EditOutcome outcome = TakeKey(editor, key);
  if (outcome != EditOutcome::Editing) return outcome;
  // Typed keys are applied as soon as no further key is waiting; keys read
  // from a file wait for a command key or a full group.
  if (!InputRedirected() && !keyboard->KeyWaiting()) {
    if (!editor.group.empty()) {
      HideCursor();
      ApplyGroup(editor);
    }
    ShowWaitingCursor(editor);
  }
  return outcome;
}

}  // namespace

ByteString EditLine() {
  // With both standard streams redirected nothing is shown at all.
  LineEditor editor = StartEditing(!(InputRedirected() && OutputRedirected()));
  InterruptsAccepted interrupts;
  for (;;) {
    switch (HandleKey(editor, AwaitKey(editor))) {
      case EditOutcome::Editing:
        break;
      case EditOutcome::Finished:
        HideCursor();
        // A redirected transcript reads prompt, answer, line end. (Were the
        // screen drawn again here, it would show the same text.)
        if (OutputRedirected()) WriteText(editor.line);
        return editor.line;
      case EditOutcome::Break:
        HideCursor();
        throw BreakRequested{};  // after the key's drawing has gone out
    }
  }
}

TakenAnswer TakeAnswer(const ByteString& line) {
  TrimmedField trimmed = TrimFieldText(line);
  return TakenAnswer{trimmed.value, trimmed.continuation < line.size()};
}

ByteString Ask(const ByteString& prompt, CallSite where) {
  const StepSite step(where);
  for (;;) {
    WriteText(prompt);
    ByteString line = EditLine();
    WriteLineEnd();
    // With only standard output redirected, the typed answers stand one per
    // row on the screen too.
    if (OutputRedirected() && !InputRedirected()) EchoChar(13);
    TakenAnswer taken = TakeAnswer(line);
    if (!taken.somethingLeft) return taken.answer;
    WriteLineEnd();
    WriteText(ByteString(TextOf(NamedText::RedoFromStart)));
    WriteLineEnd();
  }
}
