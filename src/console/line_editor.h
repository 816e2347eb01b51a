// The line editor: one answer line being typed and edited, and where it
// stands on the screen. Each key is handled by a small function that
// changes the state below and then redraws the line once through console
// output.
//
// What it sends to the screen, all through console output and each key's
// share in one ConsoleBatch: the line's characters and blanks with EchoChar
// at cells placed with SetCursor (a run of cells written straight on, so it
// wraps and scrolls as any output), ScrollTextView for a row the line needs
// below the text view, CompletePendingWrap at the start, Beep, and
// ToggleKeyLabels.
#pragma once

#include <cstddef>

#include "base/byte_string.h"
#include "base/key.h"

inline constexpr std::size_t MaxAnswerLength = 255;
// Characters that arrive together are applied in groups of up to this many,
// each group with one redraw.
inline constexpr std::size_t KeyGroupLength = 16;

class Console;

struct LineEditor {
  Console* console = nullptr;  // where the line is drawn
  ByteString line;             // the answer line, 0..MaxAnswerLength bytes
  std::size_t position = 0;    // editing position, 0..line.size()
  bool insert = false;         // insert mode; off is overtype
  ByteString group;            // typed characters not applied yet, 0..16
  bool shown = true;           // whether the line is drawn on the screen
  int startRow = 1;            // screen row of position 0; below 1 once the
                               // text view has scrolled it away
  int startColumn = 1;         // screen column of position 0, 1..W
};

enum class EditOutcome {
  Editing,   // the line goes on
  Finished,  // Enter: the line is the result
  Break,     // Ctrl-C or Ctrl-Break: the cursor stands at the end of the text
};

// An empty line in overtype mode, shown from the cursor on (taking the wrap
// first when the cursor is in the pending wrap state) when `shown`.
LineEditor StartEditing(Console& console, bool shown);

// One key: a character joins the key group (the full group is applied
// first); any other key applies the group, ends insert mode where its row
// says so, and acts.
EditOutcome TakeKey(LineEditor& editor, Key key);

// Whether the key is a character with room in the key group, so that
// taking it draws nothing.
bool OnlyJoinsGroup(const LineEditor& editor, Key key);

// Applies the key group at the editing position, or refuses all of it with
// one Beep when the line would grow past MaxAnswerLength.
void ApplyGroup(LineEditor& editor);
