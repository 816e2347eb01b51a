// The console's output side: the screen (through its model) and, while
// standard output is redirected, plain bytes on standard output.
//
// Every operation here is complete on the display and on standard output
// before it returns (the console is unbuffered), and each one reaches the
// display in a single write. ConsoleBatch joins several operations into one.
#pragma once

#include <string_view>

#include "base/byte_string.h"
#include "console/screen_model.h"
#include "host/screen_view.h"
#include "host/standard_streams.h"

class Console;

// Holds the display's output while it lives, so that everything drawn in
// between goes out in one write when the outermost batch ends. A beep or a
// byte for standard output sends what was held first, to keep the order.
class ConsoleBatch {
 public:
  explicit ConsoleBatch(Console& console);
  ~ConsoleBatch();
  ConsoleBatch(const ConsoleBatch&) = delete;
  ConsoleBatch& operator=(const ConsoleBatch&) = delete;

 private:
  Console& console_;
};

// The console of one run, bound to the host's standard streams and display.
class Console {
 public:
  // Settles once, for the whole run, whether each stream is redirected: it
  // is when it is not the console, and both are when there is no display
  // at all. Hides the cursor.
  Console(StandardStreams& streams, ScreenView& view);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  bool OutputRedirected() const { return outputRedirected_; }
  bool InputRedirected() const { return inputRedirected_; }

  // Blanks the screen (row H keeps the key labels if they are on), cursor
  // to 1,1; also while output is redirected; never writes to standard
  // output.
  void ClearScreen();
  // One byte to the screen with the control handling, or while output is
  // redirected to standard output (13 and 10 both as 13, 10).
  void WriteChar(unsigned char c);
  // As WriteChar on the screen, also while output is redirected; nothing
  // reaches standard output (an echoed 7 rings only on the console).
  void EchoChar(unsigned char c);
  void WriteText(const ByteString& text);
  void WriteLineEnd();
  // Starts a new line first when the text does not fit in the rest of the
  // row (the cursor column, or the column counter while output is
  // redirected).
  void PrintText(const ByteString& text);
  void PrintTextLine(const ByteString& text);
  // Character 7 to standard output: the bell on the console, the byte 7 in
  // a redirected file. The cursor stays.
  void Beep();
  void ToggleKeyLabels();
  bool KeyLabelsOn() const { return screen_.KeyLabelsOn(); }

  // The screen's size, fixed at start.
  int ScreenWidth() const { return screen_.Width(); }
  int ScreenHeight() const { return screen_.Height(); }

  // The cursor as the line editor uses it (row 1..H-1, column 1..W+1, W+1
  // being the pending wrap state). SetCursor brings a position off the text
  // view onto its nearest edge.
  CursorPosition GetCursor() const { return screen_.Cursor(); }
  void SetCursor(CursorPosition position);
  // In the pending wrap state, takes the wrap: column 1 of the next row,
  // scrolling the text view on row H-1. Elsewhere nothing.
  void CompletePendingWrap();
  // Scrolls the text view up by one row; the cursor keeps its position.
  void ScrollTextView();
  void ShowCursor(CursorShape shape);  // CursorShape::Hidden hides it

  // The run-time report's bytes. While output is redirected (or without a
  // display) they go to standard output as they are; on the console they
  // are drawn as the system's console output draws them (13 to column 1, 10
  // down a row keeping the column, scrolling the text view; 7 rings), and
  // the cursor follows.
  // Takes no memory, so that a report goes out when none is left.
  void WriteReportText(std::string_view text);

  // Puts the console back for the end of the run: key labels off (row H
  // blanked), the display's cursor shape and scrolling back; the cursor
  // stays where the last output left it; the screen is not cleared.
  void RestoreConsole();

 private:
  friend class ConsoleBatch;

  // The model's changes, drawn on the view as they happen.
  class ViewChanges : public ScreenChanges {
   public:
    explicit ViewChanges(Console& console) : console_(console) {}
    void BytesWritten(int row, int column, std::string_view bytes) override;
    void RowsBlanked(int first, int last) override;
    void TextViewScrolled() override;
    void Bell() override;

   private:
    Console& console_;
  };

  void SendView();
  void WriteRedirected(unsigned char c);

  StandardStreams& streams_;
  ScreenView& view_;
  bool outputRedirected_;
  bool inputRedirected_;
  ViewChanges changes_;
  ScreenModel screen_;
  // Stands in for the cursor column while output is redirected: 1 at
  // start, +1 per byte written, back to 1 after a line end.
  long long column_ = 1;
  int batches_ = 0;  // ConsoleBatch objects alive
};
