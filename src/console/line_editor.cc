#include "console/line_editor.h"

#include <algorithm>
#include <optional>

#include "console/console_output.h"

namespace {

// What a key does to the line.
enum class Command {
  Type,          // added to the key group
  Enter,         // finishes the line
  Backspace,     // deletes before the position (at 0: the first character)
  Delete,        // deletes at the position
  Tab,           // spaces up to the next multiple of 8
  ToggleInsert,  // insert mode on or off
  Home,          // position to 0
  End,           // position to the end
  Left,          // position back by one
  Right,         // position forward by one; at the end a space is typed
  WordLeft,      // to the start of this or the previous word
  WordRight,     // to the start of the next word, or the end
  DeleteToEnd,   // deletes from the position to the end
  DeleteLine,    // deletes the whole line
  Nothing,       // does nothing but end insert mode
  ToggleLabels,  // the key label row on or off
  Break,         // ends the tool
  Ignore,        // no effect at all (the function keys)
  Refuse,        // Beep
};

// What the codes 0 to 31 do, as typed with Ctrl or read from redirected
// standard input; every code from 32 on is a character.
constexpr Command ControlCodes[32] = {
    Command::Refuse,        //  0 Ctrl-@
    Command::Type,          //  1 Ctrl-A
    Command::WordLeft,      //  2 Ctrl-B
    Command::Break,         //  3 Ctrl-C
    Command::Type,          //  4 Ctrl-D
    Command::DeleteToEnd,   //  5 Ctrl-E
    Command::WordRight,     //  6 Ctrl-F
    Command::Refuse,        //  7 Ctrl-G
    Command::Backspace,     //  8 Backspace, Ctrl-H
    Command::Tab,           //  9 Tab, Ctrl-I
    Command::Nothing,       // 10 Ctrl-J (a line feed in redirected input)
    Command::Home,          // 11 Ctrl-K
    Command::Refuse,        // 12 Ctrl-L
    Command::Enter,         // 13 Enter, Ctrl-M
    Command::End,           // 14 Ctrl-N
    Command::Type,          // 15 Ctrl-O
    Command::Type,          // 16 Ctrl-P
    Command::Type,          // 17 Ctrl-Q
    Command::ToggleInsert,  // 18 Ctrl-R
    Command::Type,          // 19 Ctrl-S
    Command::ToggleLabels,  // 20 Ctrl-T
    Command::DeleteLine,    // 21 Ctrl-U
    Command::Type,          // 22 Ctrl-V
    Command::Type,          // 23 Ctrl-W
    Command::Type,          // 24 Ctrl-X
    Command::Type,          // 25 Ctrl-Y
    Command::Type,          // 26 Ctrl-Z (an ordinary character, no end mark)
    Command::DeleteLine,    // 27 Esc
    Command::Right,         // 28 Ctrl-backslash
    Command::Left,          // 29 Ctrl-]
    Command::Refuse,        // 30 Ctrl-^
    Command::Refuse,        // 31 Ctrl-_
};

struct SpecialCommand {
  SpecialKey key;
  Command command;
};
constexpr SpecialCommand SpecialCommands[] = {
    {SpecialKey::Home, Command::Home},
    {SpecialKey::End, Command::End},
    {SpecialKey::Left, Command::Left},
    {SpecialKey::Right, Command::Right},
    {SpecialKey::Insert, Command::ToggleInsert},
    {SpecialKey::Delete, Command::Delete},
    {SpecialKey::CtrlLeft, Command::WordLeft},
    {SpecialKey::CtrlRight, Command::WordRight},
    {SpecialKey::CtrlEnd, Command::DeleteToEnd},
    {SpecialKey::F1, Command::Ignore},
    {SpecialKey::F2, Command::Ignore},
    {SpecialKey::F3, Command::Ignore},
    {SpecialKey::F4, Command::Ignore},
    {SpecialKey::F5, Command::Ignore},
    {SpecialKey::F6, Command::Ignore},
    {SpecialKey::F7, Command::Ignore},
    {SpecialKey::F8, Command::Ignore},
    {SpecialKey::F9, Command::Ignore},
    {SpecialKey::F10, Command::Ignore},
    {SpecialKey::F11, Command::Ignore},
    {SpecialKey::F12, Command::Ignore},
    // Up, Down, PgUp, PgDn, Ctrl-Home, Ctrl-PgDn and every other special
    // key: Refuse.
};

Command CommandOf(Key key) {
  if (key.IsChar()) {
    return key.code < 32 ? ControlCodes[key.code] : Command::Type;
  }
  for (const SpecialCommand& s : SpecialCommands) {
    if (s.key == key.special) return s.command;
  }
  return Command::Refuse;
}

// The keys that switch insert mode off before they act.
bool EndsInsertMode(Command command) {
  switch (command) {
    case Command::Enter:
    case Command::Home:
    case Command::End:
    case Command::Left:
    case Command::Right:
    case Command::WordLeft:
    case Command::WordRight:
    case Command::DeleteToEnd:
    case Command::DeleteLine:
    case Command::Nothing:
      return true;
    default:
      return false;
  }
}

// A word is a run of 0-9, A-Z, a-z; bytes from 128 on are no letters.
bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

// --- The line on the screen -------------------------------------------------

// The cell where position i of the line stands: the line runs on from its
// start over as many rows as it needs.
CursorPosition CellOf(const LineEditor& e, std::size_t i) {
  const int width = e.console->ScreenWidth();
  const long offset = e.startColumn - 1 + static_cast<long>(i);
  return CursorPosition{e.startRow + static_cast<int>(offset / width),
                        static_cast<int>(offset % width) + 1};
}

int LastTextRow(const LineEditor& e) { return e.console->ScreenHeight() - 1; }

// A new row at the bottom of the text view; the line moves up with it.
void ScrollLineUp(LineEditor& e) {
  e.console->ScrollTextView();
  --e.startRow;
}

// Draws one cell of the line. A cell that follows the cursor (the next
// column, or the next row from the pending wrap state) is written straight
// on, so a run of cells needs no cursor placing and wraps and scrolls as any
// output does; a cell below the text view is scrolled into it first; a cell
// scrolled away above it is not drawn.
void DrawCell(LineEditor& e, std::size_t i, unsigned char c) {
  CursorPosition cell = CellOf(e, i);
  if (cell.row < 1) return;
  CursorPosition at = e.console->GetCursor();
  bool follows = (at.row == cell.row && at.column == cell.column) ||
                 (cell.column == 1 && at.row == cell.row - 1 &&
                  at.column == e.console->ScreenWidth() + 1);
  if (!follows) {
    while (cell.row > LastTextRow(e)) {
      ScrollLineUp(e);
      cell = CellOf(e, i);
    }
    e.console->SetCursor(cell);
  }
  e.console->EchoChar(c);
  int landed =
      e.console->GetCursor().row;  // above cell.row when the view scrolled
  if (landed < cell.row) e.startRow -= cell.row - landed;
}

// The cursor at the editing position, never in the pending wrap state: a
// position just after the last column of a row is shown at column 1 of the
// next row, which is scrolled into view (with its character or a blank
// drawn) when it lies below the text view.
void PlaceCursor(LineEditor& e) {
  if (!e.shown) return;
  if (CellOf(e, e.position).row > LastTextRow(e)) {
    std::size_t p = e.position;
    DrawCell(e, p, p < e.line.size() ? ByteAt(e.line, p) : ' ');
  }
  CursorPosition cell = CellOf(e, e.position);
  if (cell.row < 1) cell = CursorPosition{1, 1};  // scrolled away above
  e.console->SetCursor(cell);
}

// The redraw that ends the handling of every key: the line from `from` on,
// blanks over the cells of characters that no longer exist (up to
// `oldLength`), then the cursor at the editing position.
void Redraw(LineEditor& e, std::size_t from, std::size_t oldLength) {
  if (!e.shown) return;
  const std::size_t end = std::max(e.line.size(), oldLength);
  for (std::size_t i = from; i < end; ++i) {
    DrawCell(e, i, i < e.line.size() ? ByteAt(e.line, i) : ' ');
  }
  PlaceCursor(e);
}

// --- What each key does -----------------------------------------------------

// Puts `text` into the line at the editing position as one group: over the
// characters there in overtype mode, between them in insert mode.
void ApplyText(LineEditor& e, const ByteString& text) {
  const std::size_t p = e.position;
  const std::size_t oldLength = e.line.size();
  const std::size_t newLength =
      e.insert ? oldLength + text.size() : std::max(oldLength, p + text.size());
  if (newLength > MaxAnswerLength) {
    e.console->Beep();  // the whole group is refused
    return;
  }
  if (e.insert) {
    e.line.insert(p, text);
  } else {
    e.line.replace(p, std::min(text.size(), oldLength - p), text);
  }
  e.position = p + text.size();
  Redraw(e, p, oldLength);
}

void Backspace(LineEditor& e) {
  const std::size_t oldLength = e.line.size();
  if (e.position > 0) {
    --e.position;
    e.line.erase(e.position, 1);
  } else if (!e.line.empty()) {
    e.line.erase(0, 1);  // at position 0 it takes the first character
  }
  Redraw(e, e.position, oldLength);
}

void Delete(LineEditor& e) {
  const std::size_t oldLength = e.line.size();
  if (e.position < oldLength) e.line.erase(e.position, 1);
  Redraw(e, e.position, oldLength);
}

// Counted on the line's own positions, not on screen columns.
void Tab(LineEditor& e) { ApplyText(e, ByteString(8 - e.position % 8, ' ')); }

void MoveTo(LineEditor& e, std::size_t position) {
  e.position = position;
  PlaceCursor(e);
}

void Right(LineEditor& e) {
  if (e.position < e.line.size()) {
    MoveTo(e, e.position + 1);
  } else {
    e.group.push_back(' ');  // at the end it types a space
  }
}

void WordLeft(LineEditor& e) {
  std::size_t p = e.position;
  while (p > 0 && !IsWordByte(ByteAt(e.line, p - 1))) --p;
  while (p > 0 && IsWordByte(ByteAt(e.line, p - 1))) --p;
  MoveTo(e, p);
}

void WordRight(LineEditor& e) {
  std::size_t p = e.position;
  const std::size_t n = e.line.size();
  while (p < n && IsWordByte(ByteAt(e.line, p))) ++p;
  while (p < n && !IsWordByte(ByteAt(e.line, p))) ++p;
  MoveTo(e, p);
}

void DeleteToEnd(LineEditor& e) {
  const std::size_t oldLength = e.line.size();
  e.line.resize(e.position);
  Redraw(e, e.position, oldLength);
}

void DeleteLine(LineEditor& e) {
  const std::size_t oldLength = e.line.size();
  e.line.clear();
  e.position = 0;
  Redraw(e, 0, oldLength);  // the old text is blanked
}

}  // namespace

LineEditor StartEditing(Console& console, bool shown) {
  LineEditor e;
  e.console = &console;
  e.shown = shown;
  if (shown) {
    // A prompt that ended in the last column leaves the pending wrap state;
    // the line starts on the next row (scrolled in if need be).
    e.console->CompletePendingWrap();
    CursorPosition start = e.console->GetCursor();
    e.startRow = start.row;
    e.startColumn = start.column;
  }
  return e;
}

bool OnlyJoinsGroup(const LineEditor& e, Key key) {
  return CommandOf(key) == Command::Type && e.group.size() < KeyGroupLength;
}

void ApplyGroup(LineEditor& e) {
  if (e.group.empty()) return;
  std::optional<ConsoleBatch> batch;  // the redraw goes out in one piece
  if (e.shown) batch.emplace(*e.console);
  ByteString group;
  group.swap(e.group);
  ApplyText(e, group);
}

EditOutcome TakeKey(LineEditor& e, Key key) {
  const Command command = CommandOf(key);
  if (command == Command::Type) {
    if (e.group.size() == KeyGroupLength) ApplyGroup(e);
    e.group.push_back(static_cast<char>(key.code));
    return EditOutcome::Editing;
  }
  std::optional<ConsoleBatch> batch;  // the key's redraw, in one piece
  if (e.shown) batch.emplace(*e.console);
  ApplyGroup(e);  // in the mode that was in force
  if (EndsInsertMode(command)) e.insert = false;
  switch (command) {
    case Command::Type:
      break;
    case Command::Enter:
      PlaceCursor(e);
      return EditOutcome::Finished;
    case Command::Backspace:
      Backspace(e);
      break;
    case Command::Delete:
      Delete(e);
      break;
    case Command::Tab:
      Tab(e);
      break;
    case Command::ToggleInsert:
      e.insert = !e.insert;
      break;
    case Command::Home:
      MoveTo(e, 0);
      break;
    case Command::End:
      MoveTo(e, e.line.size());
      break;
    case Command::Left:
      MoveTo(e, e.position > 0 ? e.position - 1 : 0);
      break;
    case Command::Right:
      Right(e);
      break;
    case Command::WordLeft:
      WordLeft(e);
      break;
    case Command::WordRight:
      WordRight(e);
      break;
    case Command::DeleteToEnd:
      DeleteToEnd(e);
      break;
    case Command::DeleteLine:
      DeleteLine(e);
      break;
    case Command::Nothing:
    case Command::Ignore:
      break;
    case Command::ToggleLabels:
      e.console->ToggleKeyLabels();  // the cursor stays where it was
      break;
    case Command::Break:
      MoveTo(e, e.line.size());  // "*Break*" follows the typed text
      return EditOutcome::Break;
    case Command::Refuse:
      e.console->Beep();
      break;
  }
  return EditOutcome::Editing;
}
