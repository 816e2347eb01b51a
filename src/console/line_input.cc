#include "console/line_input.h"

#include <optional>
#include <utility>

#include "base/field_text.h"
#include "base/memory_reserve.h"
#include "base/message_table.h"
#include "base/run_time_error.h"

namespace {

// Interrupts count as Ctrl-Break for as long as a line is being typed.
class InterruptsAccepted {
 public:
  explicit InterruptsAccepted(Keyboard& keyboard) : keyboard_(keyboard) {
    keyboard_.AcceptInterrupts(true);
  }
  ~InterruptsAccepted() { keyboard_.AcceptInterrupts(false); }
  InterruptsAccepted(const InterruptsAccepted&) = delete;
  InterruptsAccepted& operator=(const InterruptsAccepted&) = delete;

 private:
  Keyboard& keyboard_;
};

}  // namespace

void LineInput::SetCursorShape(CursorShape shape) {
  if (shape == cursorShape_) return;
  cursorShape_ = shape;
  console_.ShowCursor(shape);
}

// An underline in overtype mode, a block in insert mode.
void LineInput::ShowWaitingCursor(const LineEditor& editor) {
  if (!editor.shown) return;
  SetCursorShape(editor.insert ? CursorShape::Block : CursorShape::Underline);
}

// The next key: a byte of redirected standard input with the meaning of its
// code, or a key from the keyboard (typed-ahead keys first).
Key LineInput::AwaitKey(const LineEditor& editor) {
  if (!keysGiven_.empty()) {
    const Key key = keysGiven_.front();
    keysGiven_.pop_front();
    return key;
  }
  if (console_.InputRedirected()) {
    ShowWaitingCursor(editor);
    int byte = streams_.ReadInputByte();
    if (byte < 0) {
      // The line typed so far never becomes an answer.
      HideCursor();
      RaiseRunTimeError(Err::InputPastEndOfFile);
    }
    return Key::Char(static_cast<unsigned char>(byte));
  }
  if (!keyboard_.KeyWaiting()) ShowWaitingCursor(editor);
  const KeyWait wait = keyboard_.ReadKey();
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

// One key taken: the cursor hidden while the line is drawn, the key's
// action, the key group applied once no further key is waiting, and the
// cursor shown again for the next wait, all in one write to the display.
EditOutcome LineInput::HandleKey(LineEditor& editor, Key key) {
  std::optional<ConsoleBatch> batch;
  if (editor.shown) batch.emplace(console_);
  if (!OnlyJoinsGroup(editor, key)) HideCursor();  // it draws
  EditOutcome outcome = TakeKey(editor, key);
  if (outcome != EditOutcome::Editing) return outcome;
  if (TimeToApply()) {
    if (!editor.group.empty()) {
      HideCursor();
      ApplyGroup(editor);
    }
    ShowWaitingCursor(editor);
  }
  return outcome;
}

// Typed keys are applied as soon as no further key is waiting (the keys of
// an answer given ahead are all waiting, as typed-ahead keys are); keys read
// from a file wait for a command key or a full group.
bool LineInput::TimeToApply() {
  return keysGiven_.empty() && !console_.InputRedirected() &&
         !keyboard_.KeyWaiting();
}

void LineInput::SetAnswersGiven(std::vector<ByteString> answers) {
  answersGiven_ = std::move(answers);
}

ByteString LineInput::EditLine() {
  // With both standard streams redirected nothing is shown at all.
  LineEditor editor = StartEditing(
      console_, !(console_.InputRedirected() && console_.OutputRedirected()));
  InterruptsAccepted interrupts(keyboard_);
  for (;;) {
    switch (HandleKey(editor, AwaitKey(editor))) {
      case EditOutcome::Editing:
        break;
      case EditOutcome::Finished:
        HideCursor();
        // A redirected transcript reads prompt, answer, line end. (Were the
        // screen drawn again here, it would show the same text.)
        if (console_.OutputRedirected()) console_.WriteText(editor.line);
        return editor.line;
      case EditOutcome::Break:
        HideCursor();
        ReleaseMemoryReserve();  // the run ends: the throw may need it
        throw BreakRequested{};  // after the key's drawing has gone out
    }
  }
}

TakenAnswer TakeAnswer(const ByteString& line) {
  TrimmedField trimmed = TrimFieldText(line);
  return TakenAnswer{trimmed.value, trimmed.continuation < line.size()};
}

ByteString LineInput::Ask(const ByteString& prompt, CallSite where) {
  const StepSite step(where);
  if (questionsAsked_ < answersGiven_.size()) {
    for (char c : answersGiven_[questionsAsked_]) {
      keysGiven_.push_back(Key::Char(static_cast<unsigned char>(c)));
    }
    keysGiven_.push_back(Key::Char(13));
  }
  ++questionsAsked_;
  for (;;) {
    console_.WriteText(prompt);
    ByteString line = EditLine();
    console_.WriteLineEnd();
    // With only standard output redirected, the typed answers stand one per
    // row on the screen too.
    if (console_.OutputRedirected() && !console_.InputRedirected()) {
      console_.EchoChar(13);
    }
    TakenAnswer taken = TakeAnswer(line);
    if (!taken.somethingLeft) return taken.answer;
    console_.WriteLineEnd();
    console_.WriteText(ByteString(TextOf(NamedText::RedoFromStart)));
    console_.WriteLineEnd();
  }
}
