#include "console/console_output.h"

#include <algorithm>

// The bytes go straight on to the view, which keeps the screen's cells: the
// model keeps none (see the constructor). Nothing is copied, so the report
// at the end of a run, drawn through here, takes no memory.
void Console::ViewChanges::BytesWritten(int row, int column,
                                        std::string_view bytes) {
  console_.view_.PutCells(row, column, bytes);
}

void Console::ViewChanges::RowsBlanked(int first, int last) {
  console_.view_.BlankRows(first, last);
}

void Console::ViewChanges::TextViewScrolled() {
  console_.view_.ScrollTextView();
}

void Console::ViewChanges::Bell() { console_.Beep(); }

ConsoleBatch::ConsoleBatch(Console& console) : console_(console) {
  ++console_.batches_;
}

ConsoleBatch::~ConsoleBatch() {
  if (--console_.batches_ == 0) console_.SendView();
}

// Without a display there is no console: both streams count as redirected,
// so nothing meant for the screen is lost. The screen model keeps no cells
// of its own: the view keeps those it draws (to draw them anew after a stop
// or a resize), so the screen's cells are held once.
Console::Console(StandardStreams& streams, ScreenView& view)
    : streams_(streams),
      view_(view),
      outputRedirected_(!view.HasDisplay() || !streams.OutputIsConsole()),
      inputRedirected_(!view.HasDisplay() || !streams.InputIsConsole()),
      changes_(*this),
      screen_(view.Width(), view.Height(), &changes_, false) {
  view.SetCursorShape(CursorShape::Hidden);  // goes out with the first clear
}

// Sends what the view holds, with the display's cursor where the model's
// stands (column W in the pending wrap state).
void Console::SendView() {
  const CursorPosition cursor = screen_.Cursor();
  view_.PlaceCursor(cursor.row, std::min(cursor.column, screen_.Width()));
  view_.Flush();
}

void Console::WriteRedirected(unsigned char c) {
  if (c == 13 || c == 10) {
    streams_.WriteOutput("\r\n");
    column_ = 1;
    return;
  }
  char byte = static_cast<char>(c);
  streams_.WriteOutput(std::string_view(&byte, 1));
  if (column_ < (1LL << 40)) ++column_;
}

void Console::ClearScreen() {
  ConsoleBatch batch(*this);
  screen_.Clear();
}

void Console::WriteChar(unsigned char c) {
  if (outputRedirected_) {
    WriteRedirected(c);
    return;
  }
  ConsoleBatch batch(*this);
  screen_.Write(c);
}

void Console::EchoChar(unsigned char c) {
  if (c == 7 && outputRedirected_) return;
  ConsoleBatch batch(*this);
  screen_.Write(c);
}

void Console::WriteText(const ByteString& text) {
  if (outputRedirected_) {
    for (std::size_t i = 0; i < text.size(); ++i)
      WriteRedirected(ByteAt(text, i));
    return;
  }
  ConsoleBatch batch(*this);
  screen_.WriteRun(text);
}

void Console::WriteLineEnd() { WriteChar(13); }

void Console::PrintText(const ByteString& text) {
  ConsoleBatch batch(*this);
  const long long width = screen_.Width();
  const long long c = outputRedirected_ ? column_ : screen_.Cursor().column;
  const auto length = static_cast<long long>(text.size());
  // At column 1 nothing is added; in the pending wrap state (c = W+1) the
  // line end only takes the wrap, so no empty row appears before the text.
  if (c != 1 && (length >= 256 || c - 1 > width || width - (c - 1) < length)) {
    WriteLineEnd();
  }
  WriteText(text);
}

void Console::PrintTextLine(const ByteString& text) {
  ConsoleBatch batch(*this);
  PrintText(text);
  WriteLineEnd();
}

void Console::Beep() {
  // What the display holds goes first, so the bell sounds after it.
  if (batches_ > 0 && !outputRedirected_) SendView();
  streams_.WriteOutput("\a");
}

void Console::ToggleKeyLabels() {
  ConsoleBatch batch(*this);
  screen_.ToggleKeyLabels();
}

void Console::SetCursor(CursorPosition position) {
  ConsoleBatch batch(*this);
  screen_.SetCursor(position);
}

void Console::CompletePendingWrap() {
  ConsoleBatch batch(*this);
  screen_.CompleteWrap();
}

void Console::ScrollTextView() {
  ConsoleBatch batch(*this);
  screen_.ScrollTextView();
}

void Console::ShowCursor(CursorShape shape) {
  ConsoleBatch batch(*this);
  view_.SetCursorShape(shape);
}

void Console::WriteReportText(std::string_view text) {
  if (outputRedirected_) {
    streams_.WriteOutput(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      column_ = (c == 13 || c == 10) ? 1 : column_ + 1;
    }
    return;
  }
  ConsoleBatch batch(*this);
  screen_.WriteAsSystem(text);
}

void Console::RestoreConsole() {
  {
    ConsoleBatch batch(*this);
    if (screen_.KeyLabelsOn()) screen_.ToggleKeyLabels();
  }
  const CursorPosition cursor = screen_.Cursor();
  view_.PlaceCursor(cursor.row, std::min(cursor.column, screen_.Width()));
  view_.Restore();
}
