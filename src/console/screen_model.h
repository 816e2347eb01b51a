// The text screen as the program sees it: W x H cells of one byte and an
// attribute, the cursor with its pending wrap state, the text view (rows 1
// to H-1) and the key label row H. Pure: it draws nothing itself, it tells
// a ScreenChanges what changed, and whoever renders reads the cells back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The only attribute this program writes: light grey on black.
constexpr unsigned char NormalAttribute = 7;

struct Cell {
  unsigned char byte = ' ';
  unsigned char attribute = NormalAttribute;
  bool operator==(const Cell&) const = default;
};

// Row 1..H-1 and column 1..W+1; column W+1 is the pending wrap state (the
// last character went into column W, the wrap has not happened yet).
struct CursorPosition {
  int row = 1;
  int column = 1;
  bool operator==(const CursorPosition&) const = default;
};

// What a screen model reports as it changes, in order. Every call leaves
// the cells it names in their new state, ready to be read back.
class ScreenChanges {
 public:
  virtual ~ScreenChanges() = default;
  // Cells row, column .. column+count-1 got new bytes (all in one row),
  // which a model that keeps its cells lets be read back.
  virtual void CellsWritten(int /*row*/, int /*column*/, int /*count*/) {}
  // The same, with the bytes written: the one way to follow a model that
  // keeps no cells. By default it calls CellsWritten.
  virtual void BytesWritten(int row, int column, std::string_view bytes) {
    CellsWritten(row, column, static_cast<int>(bytes.size()));
  }
  // Rows first..last were blanked.
  virtual void RowsBlanked(int first, int last) = 0;
  // Rows 2..H-1 moved up to 1..H-2 and row H-1 is blank; row H stayed.
  virtual void TextViewScrolled() = 0;
  // Character 7 was written: the bell sounds, nothing else changes.
  virtual void Bell() = 0;
};

class ScreenModel {
 public:
  // A blank screen with the cursor at 1,1 and the key labels off. Width at
  // least 1, height at least 2 (a text view and the label row). With
  // `keepCells` false no cells are kept, so the screen costs no memory
  // however large: every cell reads as a blank, and what is written reaches
  // only the ScreenChanges (BytesWritten). A console whose display keeps
  // the cells itself needs no second copy here.
  ScreenModel(int width, int height, ScreenChanges* changes = nullptr,
              bool keepCells = true);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const Cell& At(int row, int column) const;
  // The bytes of one row, W of them.
  std::string RowBytes(int row) const;
  CursorPosition Cursor() const { return cursor_; }
  bool KeyLabelsOn() const { return keyLabels_; }

  // Places the cursor; a position off the text view is brought onto its
  // nearest edge (row 1..H-1, column 1..W+1).
  void SetCursor(CursorPosition position);

  // Writes one byte with the control handling of the console: the printing
  // set goes into the cells with the deferred wrap, 7, 9, 10, 11, 12, 13 and
  // 28 to 31 act.
  void Write(unsigned char c);
  // Write for every byte in order; runs of printing characters go into the
  // cells as many as fit in the rest of the row at once.
  void WriteRun(std::string_view bytes);
  // Writes bytes as the system's console output does for the run-time
  // report: 13 returns to column 1, 10 moves down a row keeping the column
  // (scrolling at row H-1), 7 rings; every other byte is a character.
  void WriteAsSystem(std::string_view bytes);

  // Column 1 of the next row, scrolling the text view on row H-1.
  void NewLine();
  // In the pending wrap state, takes the wrap (a new line); else nothing.
  void CompleteWrap();
  // Scrolls the text view up by one row; the cursor stays.
  void ScrollTextView();
  // Blanks the text view, redraws the label row, cursor to 1,1.
  void Clear();
  // Switches the key labels and redraws row H; the cursor stays.
  void ToggleKeyLabels();

  // What row H holds with the labels on: W/8 labels of 8 cells, each the
  // key's number followed by blanks (this program gives the keys no text).
  static std::string KeyLabelRow(int width);

 private:
  void PutRun(std::string_view bytes);  // printing bytes, at most a row's rest
  void Tab();
  void DrawLabelRow();
  void BlankRows(int first, int last);
  Cell& CellAt(int row, int column);

  int width_;
  int height_;
  std::vector<Cell> cells_;  // row-major, H rows of W cells; or none
  CursorPosition cursor_;
  bool keyLabels_ = false;
  ScreenChanges* changes_;  // may be null
};

// Whether `c` goes into a cell (0-6, 8, 14-27, 32-255) rather than acting.
bool IsPrintingByte(unsigned char c);
