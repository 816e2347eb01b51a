#include "console/console_output.h"

#include <algorithm>
#include <memory>

namespace {

// The model's changes, drawn on the view as they happen.
class ViewChanges : public ScreenChanges {
 public:
  void CellsWritten(int row, int column, int count) override;
  void RowsBlanked(int first, int last) override;
  void TextViewScrolled() override;
  void Bell() override;
};

struct Console {
  StandardStreams* streams = nullptr;
  ScreenView* view = nullptr;
  bool outputRedirected = false;
  bool inputRedirected = false;
  std::unique_ptr<ScreenModel> screen;
  ViewChanges changes;
  // Stands in for the cursor column while output is redirected: 1 at
  // start, +1 per byte written, back to 1 after a line end.
  long long column = 1;
  int batches = 0;  // ConsoleBatch objects alive
};

Console console;

bool Started() { return console.screen != nullptr; }

// Sends what the view holds, with the display's cursor where the model's
// stands (column W in the pending wrap state).
void SendView() {
  const CursorPosition cursor = console.screen->Cursor();
  console.view->PlaceCursor(cursor.row,
                            std::min(cursor.column, console.screen->Width()));
  console.view->Flush();
}

void ViewChanges::CellsWritten(int row, int column, int count) {
  std::string bytes(static_cast<std::size_t>(count), ' ');
  for (int i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(console.screen->At(row, column + i).byte);
  }
  console.view->PutCells(row, column, bytes);
}

void ViewChanges::RowsBlanked(int first, int last) {
  console.view->BlankRows(first, last);
}

void ViewChanges::TextViewScrolled() { console.view->ScrollTextView(); }

void ViewChanges::Bell() { Beep(); }

void WriteRedirected(unsigned char c) {
  if (c == 13 || c == 10) {
    console.streams->WriteOutput("\r\n");
    console.column = 1;
    return;
  }
  char byte = static_cast<char>(c);
  console.streams->WriteOutput(std::string_view(&byte, 1));
  if (console.column < (1LL << 40)) ++console.column;
}

}  // namespace

ConsoleBatch::ConsoleBatch() { ++console.batches; }

ConsoleBatch::~ConsoleBatch() {
  if (--console.batches == 0 && Started()) SendView();
}

void StartConsole(StandardStreams& streams, ScreenView& view) {
  console.streams = &streams;
  console.view = &view;
  // Without a display there is no console: both streams count as
  // redirected, so nothing meant for the screen is lost.
  const bool display = view.HasDisplay();
  console.outputRedirected = !display || !streams.OutputIsConsole();
  console.inputRedirected = !display || !streams.InputIsConsole();
  console.screen = std::make_unique<ScreenModel>(view.Width(), view.Height(),
                                                 &console.changes);
  console.column = 1;
  console.batches = 0;
  view.SetCursorShape(CursorShape::Hidden);  // goes out with the first clear
}

bool OutputRedirected() { return console.outputRedirected; }
bool InputRedirected() { return console.inputRedirected; }

void ClearScreen() {
  ConsoleBatch batch;
  console.screen->Clear();
}

void WriteChar(unsigned char c) {
  if (console.outputRedirected) {
    WriteRedirected(c);
    return;
  }
  ConsoleBatch batch;
  console.screen->Write(c);
}

void EchoChar(unsigned char c) {
  if (c == 7 && console.outputRedirected) return;
  ConsoleBatch batch;
  console.screen->Write(c);
}

void EchoText(const ByteString& text) {
  ConsoleBatch batch;
  if (console.outputRedirected) {
    for (std::size_t i = 0; i < text.size(); ++i) EchoChar(ByteAt(text, i));
    return;
  }
  console.screen->WriteRun(text);
}

void WriteText(const ByteString& text) {
  if (console.outputRedirected) {
    for (std::size_t i = 0; i < text.size(); ++i) WriteRedirected(ByteAt(text, i));
    return;
  }
  ConsoleBatch batch;
  console.screen->WriteRun(text);
}

void WriteLineEnd() { WriteChar(13); }

void PrintText(const ByteString& text) {
  ConsoleBatch batch;
  const long long width = console.screen->Width();
  const long long c =
      console.outputRedirected ? console.column : console.screen->Cursor().column;
  const auto length = static_cast<long long>(text.size());
  // At column 1 nothing is added; in the pending wrap state (c = W+1) the
  // line end only takes the wrap, so no empty row appears before the text.
  if (c != 1 && (length >= 256 || c - 1 > width || width - (c - 1) < length)) {
    WriteLineEnd();
  }
  WriteText(text);
}

void PrintTextLine(const ByteString& text) {
  ConsoleBatch batch;
  PrintText(text);
  WriteLineEnd();
}

void Beep() {
  // What the display holds goes first, so the bell sounds after it.
  if (console.batches > 0 && !console.outputRedirected) SendView();
  console.streams->WriteOutput("\a");
}

void ToggleKeyLabels() {
  ConsoleBatch batch;
  console.screen->ToggleKeyLabels();
}

bool KeyLabelsOn() { return console.screen->KeyLabelsOn(); }

int ScreenWidth() { return console.screen->Width(); }
int ScreenHeight() { return console.screen->Height(); }

CursorPosition GetCursor() { return console.screen->Cursor(); }

void SetCursor(CursorPosition position) {
  ConsoleBatch batch;
  console.screen->SetCursor(position);
}

void CompletePendingWrap() {
  ConsoleBatch batch;
  console.screen->CompleteWrap();
}

void ScrollTextView() {
  ConsoleBatch batch;
  console.screen->ScrollTextView();
}

void ShowCursor(CursorShape shape) {
  ConsoleBatch batch;
  console.view->SetCursorShape(shape);
}

void RefreshScreen() { ConsoleBatch batch; }

void WriteReportText(const ByteString& text) {
  if (!Started()) return;
  if (console.outputRedirected) {
    console.streams->WriteOutput(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = ByteAt(text, i);
      console.column = (c == 13 || c == 10) ? 1 : console.column + 1;
    }
    return;
  }
  ConsoleBatch batch;
  console.screen->WriteAsSystem(text);
}

void RestoreConsole() {
  if (!Started()) return;
  {
    ConsoleBatch batch;
    if (console.screen->KeyLabelsOn()) console.screen->ToggleKeyLabels();
  }
  const CursorPosition cursor = console.screen->Cursor();
  console.view->PlaceCursor(cursor.row,
                            std::min(cursor.column, console.screen->Width()));
  console.view->Restore();
}
