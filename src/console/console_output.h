// The console's output side: the screen (through its model) and, while
// standard output is redirected, plain bytes on standard output.
#pragma once

#include "host/byte_string.h"
#include "host/screen_view.h"
#include "host/standard_streams.h"

// Binds the console to the host and decides OutputRedirected and
// InputRedirected, once. Must be called before any other operation here.
void StartConsole(StandardStreams& streams, ScreenView& view);

bool OutputRedirected();
bool InputRedirected();

void ClearScreen();
void WriteChar(unsigned char c);
void EchoChar(unsigned char c);
void WriteText(const ByteString& text);
void WriteLineEnd();
void PrintText(const ByteString& text);
void PrintTextLine(const ByteString& text);
void Beep();
void ToggleKeyLabels();

// The cursor as the line editor uses it (row 1..H-1, column 1..W+1).
struct CursorPosition {
  int row = 1;
  int column = 1;
};
CursorPosition GetCursor();
void SetCursor(CursorPosition position);
void ShowCursor(CursorShape shape);  // CursorShape::Hidden hides it

// Writes bytes straight to standard output, as the run-time error report
// does, keeping the screen model in step when standard output is the console.
void WriteReportText(const ByteString& text);

// Puts the console back for the end of the run: key labels off, cursor shape.
void RestoreConsole();
