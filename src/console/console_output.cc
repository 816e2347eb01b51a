#include "console/console_output.h"

namespace {

struct Console {
  StandardStreams* streams = nullptr;
  ScreenView* view = nullptr;
  bool outputRedirected = false;
  bool inputRedirected = false;
  int width = 80;
  int height = 25;
  CursorPosition cursor;
  int column = 1;  // the column counter while output is redirected
};

Console console;

void NewLine() {
  console.cursor.column = 1;
  if (console.cursor.row >= console.height - 1) {
    console.view->ScrollUp(1, console.height - 1);
  } else {
    ++console.cursor.row;
  }
}

void ScreenChar(unsigned char c) {
  if (c == 13 || c == 10) {
    NewLine();
  } else if (c == 7) {
    Beep();
    return;
  } else {
    if (console.cursor.column > console.width) NewLine();
    console.view->PutCells(console.cursor.row, console.cursor.column,
                           std::string_view(reinterpret_cast<char*>(&c), 1));
    ++console.cursor.column;
  }
  console.view->Flush();
}

}  // namespace

void StartConsole(StandardStreams& streams, ScreenView& view) {
  console = Console{};
  console.streams = &streams;
  console.view = &view;
  console.outputRedirected = !streams.OutputIsConsole();
  console.inputRedirected = !streams.InputIsConsole();
  console.width = view.Width();
  console.height = view.Height();
}

bool OutputRedirected() { return console.outputRedirected; }
bool InputRedirected() { return console.inputRedirected; }

void ClearScreen() {
  console.view->BlankRows(1, console.height);
  console.cursor = CursorPosition{};
  console.view->PlaceCursor(1, 1);
  console.view->Flush();
}

void WriteChar(unsigned char c) {
  if (!console.outputRedirected) {
    ScreenChar(c);
    return;
  }
  if (c == 13 || c == 10) {
    console.streams->WriteOutput("\r\n");
    console.column = 1;
  } else {
    char byte = static_cast<char>(c);
    console.streams->WriteOutput(std::string_view(&byte, 1));
    ++console.column;
  }
}

void EchoChar(unsigned char c) { ScreenChar(c); }

void WriteText(const ByteString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) WriteChar(ByteAt(text, i));
}

void WriteLineEnd() { WriteChar(13); }

void PrintText(const ByteString& text) {
  int c = console.outputRedirected ? console.column : console.cursor.column;
  auto length = static_cast<long long>(text.size());
  if (c != 1 && (length >= 256 || c - 1 > console.width ||
                 console.width - (c - 1) < length)) {
    WriteLineEnd();
  }
  WriteText(text);
}

void PrintTextLine(const ByteString& text) {
  PrintText(text);
  WriteLineEnd();
}

void Beep() { console.streams->WriteOutput("\a"); }

void ToggleKeyLabels() {}

CursorPosition GetCursor() { return console.cursor; }

void SetCursor(CursorPosition position) {
  console.cursor = position;
  console.view->PlaceCursor(position.row, position.column > console.width
                                              ? console.width
                                              : position.column);
  console.view->Flush();
}

void ShowCursor(CursorShape shape) {
  console.view->SetCursorShape(shape);
  console.view->Flush();
}

void WriteReportText(const ByteString& text) {
  console.streams->WriteOutput(text);
  if (console.outputRedirected) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = ByteAt(text, i);
    if (c == 13) {
      console.cursor.column = 1;
    } else if (c == 10) {
      int column = console.cursor.column;
      NewLine();
      console.cursor.column = column;
    } else if (c != 7) {
      if (console.cursor.column > console.width) NewLine();
      ++console.cursor.column;
    }
  }
}

void RestoreConsole() {
  console.view->SetCursorShape(CursorShape::Hidden);
  console.view->Flush();
}
