/*
 * Turns drawing calls into escape sequences gathered in one string; nothing reaches the terminal
 * until Flush writes that string out and empties it.
 */
#include "host/terminal_screen_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

TerminalScreenView::TerminalScreenView(Terminal& terminal)
    : terminal_(terminal) {
  winsize size{};
  // If the size cannot be read, or is under 1 column or 2 rows, the 80x25 defaults stay.
  if (terminal_.Present() && ioctl(terminal_.Fd(), TIOCGWINSZ, &size) == 0 &&
      size.ws_col > 0 && size.ws_row > 1) {
    width_ = size.ws_col;
    height_ = size.ws_row;
  }
}

void TerminalScreenView::MoveTo(int row, int column) {
  pending_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void TerminalScreenView::PutCells(int row, int column, std::string_view bytes) {
  MoveTo(row, column);
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    // Bytes outside 32 to 126 become blanks, so each byte fills one cell and no control byte acts
    // as a command.
    pending_ += (b >= 32 && b < 127) ? c : ' ';
  }
}

void TerminalScreenView::BlankRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    MoveTo(row, 1);
    pending_ += "\x1b[2K";
  }
}

void TerminalScreenView::ScrollUp(int first, int last) {
  // A line feed on the bottom row of a scroll region moves only that region up; the final bare r
  // makes the whole screen the region again.
  pending_ += "\x1b[" + std::to_string(first) + ";" + std::to_string(last) + "r";
  MoveTo(last, 1);
  pending_ += "\n\x1b[r";
}

void TerminalScreenView::PlaceCursor(int row, int column) { MoveTo(row, column); }

void TerminalScreenView::SetCursorShape(CursorShape shape) {
  pending_ += shape == CursorShape::Hidden ? "\x1b[?25l" : "\x1b[?25h";
}

void TerminalScreenView::Flush() {
  if (!terminal_.Present()) {
    pending_.clear();
    return;
  }
  std::string_view rest = pending_;
  while (!rest.empty()) {
    ssize_t n = ::write(terminal_.Fd(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // An error drops the rest, as pending_ is cleared either way.
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  pending_.clear();
}
