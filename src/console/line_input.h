// Asking a question and reading the typed answer with the line editor, from
// the keyboard or, when standard input is redirected, byte by byte from it.
#pragma once

#include <cstddef>

#include "host/byte_string.h"
#include "host/keyboard.h"
#include "host/standard_streams.h"

inline constexpr std::size_t MaxAnswerLength = 255;

// Binds line input to its key sources. Call after StartConsole.
void StartLineInput(Keyboard& keyboard, StandardStreams& streams);

// Writes the prompt, reads a line, and returns the one answer it holds;
// asks again ("Redo from start") while the line holds more.
ByteString Ask(const ByteString& prompt);

// Reads one answer line, finished by Enter.
ByteString EditLine();

struct TakenAnswer {
  ByteString answer;
  bool somethingLeft = false;  // anything but blanks after the answer
};
TakenAnswer TakeAnswer(const ByteString& line);
