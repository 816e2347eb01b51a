// Asking a question and reading the typed answer with the line editor, from
// the keyboard or, when standard input is redirected, byte by byte from it.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "base/byte_string.h"
#include "base/call_site.h"
#include "console/console_output.h"
#include "console/line_editor.h"
#include "host/keyboard.h"
#include "host/standard_streams.h"

// Thrown when Ctrl-C or Ctrl-Break is typed at a prompt, once the cursor
// stands after the typed text: the break end of the process, which only
// RunProcess catches.
struct BreakRequested {};

struct TakenAnswer {
  ByteString answer;
  bool somethingLeft = false;  // anything but blanks after the answer
};
// The answer as a field of the resource list would be read from the line.
TakenAnswer TakeAnswer(const ByteString& line);

// Line input of one run, over the console and its key sources.
class LineInput {
 public:
  LineInput(Console& console, Keyboard& keyboard, StandardStreams& streams)
      : console_(console), keyboard_(keyboard), streams_(streams) {}
  LineInput(const LineInput&) = delete;
  LineInput& operator=(const LineInput&) = delete;

  // Writes the prompt as it is (nothing appended), reads a line, and
  // returns the one answer it holds; while the line holds more, writes
  // "Redo from start" and asks again. Does not come back on a break
  // (BreakRequested) or at the end of redirected standard input (error 62).
  ByteString Ask(const ByteString& prompt, CallSite where = CallSite::Here());

  // Reads one answer line, finished by Enter (byte 13 from redirected
  // input).
  ByteString EditLine();

  // Answers given ahead (on the command line), one per question in the
  // order asked: the first line of question n is answers[n] typed, before
  // any key typed ahead, and Enter. A line refused with "Redo from start"
  // is asked again from the keys.
  void SetAnswersGiven(std::vector<ByteString> answers);

 private:
  void SetCursorShape(CursorShape shape);
  void HideCursor() { SetCursorShape(CursorShape::Hidden); }
  void ShowWaitingCursor(const LineEditor& editor);
  Key AwaitKey(const LineEditor& editor);
  EditOutcome HandleKey(LineEditor& editor, Key key);
  bool TimeToApply();

  Console& console_;
  Keyboard& keyboard_;
  StandardStreams& streams_;
  // The cursor is shown only while a key is awaited; this is what was last
  // asked of the console, so the shape is set once per wait, not per key.
  CursorShape cursorShape_ = CursorShape::Hidden;
  std::vector<ByteString> answersGiven_;
  std::size_t questionsAsked_ = 0;
  std::deque<Key> keysGiven_;  // what is left of an answer given ahead
};
