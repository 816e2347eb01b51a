#include "console/line_input.h"

#include "console/console_output.h"
#include "files/process_end.h"
#include "files/run_time_error.h"
#include "listinput/field_text.h"

namespace {

Keyboard* keyboard = nullptr;
StandardStreams* streams = nullptr;

Key NextKey() {
  if (InputRedirected()) {
    int byte = streams->ReadInputByte();
    if (byte < 0) RaiseRunTimeError(Err::InputPastEndOfFile);
    return Key::Char(static_cast<unsigned char>(byte));
  }
  return keyboard->ReadKey();
}

}  // namespace

void StartLineInput(Keyboard& keys, StandardStreams& standard) {
  keyboard = &keys;
  streams = &standard;
}

ByteString EditLine() {
  ByteString line;
  for (;;) {
    Key key = NextKey();
    if (key.special == SpecialKey::Break) ReportBreak();
    if (!key.IsChar()) continue;
    unsigned char c = key.code;
    if (c == 13) break;
    if (c == 3) ReportBreak();
    if (c == 8 && !line.empty()) {
      line.pop_back();
      continue;
    }
    if (c >= 32 && line.size() < MaxAnswerLength) {
      line.push_back(static_cast<char>(c));
      if (!InputRedirected()) EchoChar(c);
    }
  }
  if (OutputRedirected()) WriteText(line);
  return line;
}

TakenAnswer TakeAnswer(const ByteString& line) {
  TrimmedField trimmed = TrimFieldText(line);
  return TakenAnswer{trimmed.value, trimmed.continuation < line.size()};
}

ByteString Ask(const ByteString& prompt) {
  for (;;) {
    WriteText(prompt);
    ByteString line = EditLine();
    WriteLineEnd();
    TakenAnswer taken = TakeAnswer(line);
    if (!taken.somethingLeft) return taken.answer;
    WriteLineEnd();
    WriteText("Redo from start");
    WriteLineEnd();
  }
}
