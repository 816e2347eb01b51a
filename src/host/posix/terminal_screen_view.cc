#include "host/posix/terminal_screen_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/cp437.h"
#include "host/posix/terminal_events.h"

namespace {

constexpr int DefaultWidth = 80;
constexpr int DefaultHeight = 25;

// The cursor shapes per terminal kind: DECSCUSR, and the Linux console's
// own sequence.
struct ShapeSequences {
  std::string_view underline, block, normal;
};
constexpr ShapeSequences XtermShapes{"\x1b[4 q", "\x1b[2 q", "\x1b[0 q"};
constexpr ShapeSequences LinuxShapes{"\x1b[?2c", "\x1b[?4c", "\x1b[?0c"};

const ShapeSequences& ShapesOf(TerminalKind kind) {
  return kind == TerminalKind::LinuxConsole ? LinuxShapes : XtermShapes;
}

// ESC 7 / ESC 8 around CSI r: resetting the region homes the cursor, and
// the cursor must stay where the last output left it.
constexpr std::string_view XtermReset =
    "\x1b" "7" "\x1b[r" "\x1b" "8" "\x1b[?25h" "\x1b[0 q";
constexpr std::string_view LinuxReset =
    "\x1b" "7" "\x1b[r" "\x1b" "8" "\x1b[?25h" "\x1b[?0c";

volatile TerminalKind lastKind = TerminalKind::Xterm;

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

TerminalKind TerminalKindOf(const char* term) {
  if (term != nullptr && std::strcmp(term, "linux") == 0) {
    return TerminalKind::LinuxConsole;
  }
  return TerminalKind::Xterm;
}

TerminalScreenView::TerminalScreenView(int fd, int width, int height,
                                       TerminalKind kind)
    : fd_(fd),
      width_(std::max(width, 1)),
      height_(std::max(height, 2)),
      kind_(kind),
      shadow_(static_cast<std::size_t>(width_) * height_, ' ') {
  lastKind = kind;
}

namespace {

struct TerminalSize {
  int width = DefaultWidth;
  int height = DefaultHeight;
};

TerminalSize SizeOf(const Terminal& terminal) {
  TerminalSize size;
  winsize ws{};
  if (terminal.Present() && ioctl(terminal.Fd(), TIOCGWINSZ, &ws) == 0 &&
      ws.ws_col > 0 && ws.ws_row > 1) {
    size.width = ws.ws_col;
    size.height = ws.ws_row;
  }
  return size;
}

}  // namespace

TerminalScreenView::TerminalScreenView(Terminal& terminal)
    : TerminalScreenView(terminal.Fd(), SizeOf(terminal).width,
                         SizeOf(terminal).height,
                         TerminalKindOf(std::getenv("TERM"))) {}

std::string& TerminalScreenView::Out() {
  if (!setUp_) {
    setUp_ = true;
    out_ += "\x1b[0m";
    if (height_ - 1 >= 2) {
      out_ += "\x1b[1;";
      AppendNumber(out_, height_ - 1);
      out_ += 'r';
      atRow_ = 1, atColumn_ = 1;  // the region homed the cursor
    } else {
      atRow_ = 0, atColumn_ = 0;
    }
  }
  return out_;
}

void TerminalScreenView::MoveTo(int row, int column) {
  std::string& out = Out();
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
  atRow_ = row, atColumn_ = column;
}

void TerminalScreenView::PutCells(int row, int column, std::string_view bytes) {
  if (fd_ < 0 || row < 1 || row > height_ || column < 1 || column > width_) {
    return;
  }
  bytes = bytes.substr(0, static_cast<std::size_t>(width_ - column + 1));
  std::copy(bytes.begin(), bytes.end(),
            shadow_.begin() + static_cast<std::ptrdiff_t>(row - 1) * width_ +
                (column - 1));
  // Every run is placed by address unless the cursor is known to stand
  // there (after plain ASCII only): the terminal's own idea of where a
  // symbol ends may differ from ours when its font draws it wide.
  if (!setUp_ || atRow_ != row || atColumn_ != column) MoveTo(row, column);
  bool plain = true;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    out_ += Cp437ToUtf8(b);
    plain = plain && b >= 32 && b < 127;
  }
  const int end = column + static_cast<int>(bytes.size());
  if (plain && end <= width_) {
    atColumn_ = end;
  } else {
    atRow_ = 0, atColumn_ = 0;
  }
}

void TerminalScreenView::BlankRows(int first, int last) {
  if (fd_ < 0) return;
  first = std::max(first, 1);
  last = std::min(last, height_);
  if (first > last) return;
  std::fill(shadow_.begin() + static_cast<std::ptrdiff_t>(first - 1) * width_,
            shadow_.begin() + static_cast<std::ptrdiff_t>(last) * width_, ' ');
  if (first == 1 && last == height_) {
    Out() += "\x1b[2J";  // the cursor stays
    return;
  }
  for (int row = first; row <= last; ++row) {
    MoveTo(row, 1);
    out_ += "\x1b[2K";
  }
}

void TerminalScreenView::ScrollTextView() {
  if (fd_ < 0) return;
  const int last = height_ - 1;
  std::copy(shadow_.begin() + width_,
            shadow_.begin() + static_cast<std::ptrdiff_t>(last) * width_,
            shadow_.begin());
  std::fill_n(shadow_.begin() + static_cast<std::ptrdiff_t>(last - 1) * width_,
              width_, ' ');
  if (last < 2) {  // a one-row text view has no region: blank it
    MoveTo(1, 1);
    out_ += "\x1b[2K";
    return;
  }
  // A line feed on the region's last row scrolls the region only.
  if (atRow_ != last || atColumn_ != 1) MoveTo(last, 1);
  out_ += '\n';
}

void TerminalScreenView::PlaceCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, height_);
  cursorColumn_ = std::clamp(column, 1, width_);
}

void TerminalScreenView::SendShape() {
  const ShapeSequences& shapes = ShapesOf(kind_);
  std::string& out = Out();
  switch (shape_) {
    case CursorShape::Hidden:
      out += "\x1b[?25l";
      break;
    case CursorShape::Underline:
      out += shapes.underline;
      out += "\x1b[?25h";
      break;
    case CursorShape::Block:
      out += shapes.block;
      out += "\x1b[?25h";
      break;
  }
}

void TerminalScreenView::SetCursorShape(CursorShape shape) {
  if (fd_ < 0) return;
  shape_ = shape;
  SendShape();
}

// The region and the cells may be gone (a stop, a resize, another program
// in between): set the terminal up again and draw every cell from the
// shadow. What was held is superseded, since the shadow already has it.
void TerminalScreenView::RedrawAll() {
  out_.clear();
  setUp_ = false;
  Out() += "\x1b[2J";
  for (int row = 1; row <= height_; ++row) {
    const auto begin = shadow_.begin() + static_cast<std::ptrdiff_t>(row - 1) * width_;
    auto end = begin + width_;
    while (end > begin && (end[-1] == ' ' || end[-1] == 0)) --end;
    if (end == begin) continue;
    MoveTo(row, 1);
    for (auto it = begin; it != end; ++it) out_ += Cp437ToUtf8(*it);
    atRow_ = 0, atColumn_ = 0;
  }
  SendShape();
}

void TerminalScreenView::Flush() {
  if (fd_ < 0) {
    out_.clear();
    return;
  }
  if (TakeResumed() && setUp_) RedrawAll();
  if (atRow_ != cursorRow_ || atColumn_ != cursorColumn_) {
    if (!out_.empty() || setUp_) MoveTo(cursorRow_, cursorColumn_);
  }
  Send();
}

void TerminalScreenView::Restore() {
  if (fd_ < 0) {
    out_.clear();
    return;
  }
  if (TakeResumed() && setUp_) RedrawAll();
  if (!setUp_ && out_.empty()) return;  // the terminal was never touched
  out_ += "\x1b[r";  // homes the cursor: it is placed again below
  MoveTo(cursorRow_, cursorColumn_);
  out_ += ShapesOf(kind_).normal;
  out_ += "\x1b[?25h";
  shape_ = CursorShape::Hidden;
  setUp_ = false;
  Send();
}

void TerminalScreenView::Send() {
  std::string_view rest = out_;
  while (!rest.empty()) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone: nothing to show it on
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  out_.clear();
}

std::string_view TerminalResetSequence() {
  return lastKind == TerminalKind::LinuxConsole ? LinuxReset : XtermReset;
}
