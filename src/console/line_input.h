// Asking a question and reading the typed answer with the line editor, from
// the keyboard or, when standard input is redirected, byte by byte from it.
#pragma once

#include <cstddef>

#include "base/call_site.h"

#include "console/line_editor.h"
#include "base/byte_string.h"
#include "host/keyboard.h"
#include "host/standard_streams.h"

// Binds line input to its key sources. Call after StartConsole.
void StartLineInput(Keyboard& keyboard, StandardStreams& streams);

// Thrown when Ctrl-C or Ctrl-Break is typed at a prompt, once the cursor
// stands after the typed text: the break end of the process, which only
// RunProcess catches.
struct BreakRequested {};

// Writes the prompt as it is (nothing appended), reads a line, and returns
// the one answer it holds; while the line holds more, writes "Redo from
// start" and asks again. Does not come back on a break (BreakRequested) or
// at the end of redirected standard input (error 62).
ByteString Ask(const ByteString& prompt, CallSite where = CallSite::Here());

// Reads one answer line, finished by Enter (byte 13 from redirected input).
ByteString EditLine();

struct TakenAnswer {
  ByteString answer;
  bool somethingLeft = false;  // anything but blanks after the answer
};
// The answer as a field of the resource list would be read from the line.
TakenAnswer TakeAnswer(const ByteString& line);
