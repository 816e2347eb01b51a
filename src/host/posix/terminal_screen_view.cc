#include "host/posix/terminal_screen_view.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/cp437.h"
#include "host/common/window_origin.h"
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
constexpr std::string_view RegionUndo =
    "\x1b"
    "7"
    "\x1b[r"
    "\x1b"
    "8";
constexpr std::string_view ShowCursor = "\x1b[?25h";

// Room for a whole screen drawn anew in one write: each cell's symbol (at
// most 3 bytes of UTF-8) and each row's address, with room to spare for the
// rest. It stops growing at a size that costs little however large the
// window; a screen that needs more is sent in several writes, nothing lost.
std::size_t OutputCapacity(int width, int height) {
  constexpr std::size_t Least = 4096;
  constexpr std::size_t Most = 1 << 20;
  const std::size_t cells = static_cast<std::size_t>(width) * height;
  return std::clamp<std::size_t>(3 * cells + 24 * height + 512, Least, Most);
}

// The C library's allocation, which fails by returning null: even the
// nothrow operator new throws inside, and ends in std::terminate when the
// memory is so short that the exception itself finds no room.
template <typename T>
Buffer<T> Allocate(std::size_t count) {
  return Buffer<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

}  // namespace

TerminalKind TerminalKindOf(const char* term) {
  if (term != nullptr && std::strcmp(term, "linux") == 0) {
    return TerminalKind::LinuxConsole;
  }
  return TerminalKind::Xterm;
}

namespace {

struct WindowSize {
  int width = DefaultWidth;
  int height = DefaultHeight;
};

WindowSize SizeOf(const Terminal& terminal) {
  WindowSize size;
  int columns = 0, rows = 0;
  if (terminal.WindowSize(columns, rows) && rows > 1) {
    size.width = columns;
    size.height = rows;
  }
  return size;
}

}  // namespace

TerminalScreenView::TerminalScreenView(Terminal& terminal)
    : TerminalScreenView(terminal, SizeOf(terminal).width,
                         SizeOf(terminal).height,
                         TerminalKindOf(std::getenv("TERM"))) {}

TerminalScreenView::TerminalScreenView(Terminal& terminal, int width,
                                       int height, TerminalKind kind)
    : terminal_(terminal),
      width_(std::max(width, 1)),
      height_(std::max(height, 2)),
      windowWidth_(width_),
      windowHeight_(height_),
      kind_(kind) {}

bool TerminalScreenView::MakeScreenMemory() {
  if (ready_) return true;
  const std::size_t cells = static_cast<std::size_t>(width_) * height_;
  outCapacity_ = OutputCapacity(width_, height_);
  screen_ = Allocate<unsigned char>(cells);
  shown_ = Allocate<unsigned char>(cells);
  out_ = Allocate<char>(outCapacity_);
  ready_ = screen_ && shown_ && out_;
  if (!ready_) {
    screen_.reset();
    shown_.reset();
    out_.reset();
    outCapacity_ = 0;
    return false;
  }
  // Only the screen's cells are filled. `shown_` stays as malloc gave it:
  // RedrawAll sets the window's rows of it before they are first read, so
  // while the window holds the whole screen its pages are never touched and
  // take no memory.
  std::fill_n(screen_.get(), cells, ' ');
  return true;
}

bool TerminalScreenView::Windowed() const {
  return windowWidth_ < width_ || windowHeight_ < height_;
}

int TerminalScreenView::ShownRows() const {
  return std::min(windowHeight_, height_);
}

int TerminalScreenView::ShownColumns() const {
  return std::min(windowWidth_, width_);
}

// The last row of the scrolling region: the text view's, or the window's
// own last row while the window has fewer rows (all of them text view).
int TerminalScreenView::RegionBottom() const {
  return windowHeight_ < height_ ? windowHeight_ : height_ - 1;
}

unsigned char* TerminalScreenView::ScreenRow(int row) {
  return screen_.get() + static_cast<std::ptrdiff_t>(row - 1) * width_;
}

unsigned char* TerminalScreenView::ShownRow(int row) {
  return shown_.get() + static_cast<std::ptrdiff_t>(row - 1) * width_;
}

void TerminalScreenView::Append(std::string_view bytes) {
  if (outLength_ + bytes.size() > outCapacity_) Send();
  bytes = bytes.substr(0, outCapacity_ - outLength_);
  std::memcpy(out_.get() + outLength_, bytes.data(), bytes.size());
  outLength_ += bytes.size();
}

void TerminalScreenView::AppendNumber(int n) {
  char digits[12];
  int length = 0;
  do {
    digits[sizeof digits - 1 - length++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && length < static_cast<int>(sizeof digits));
  Append(std::string_view(digits + sizeof digits - length,
                          static_cast<std::size_t>(length)));
}

void TerminalScreenView::SetUpTerminal() {
  if (setUp_) return;
  setUp_ = true;
  Append("\x1b[0m");
  const int bottom = RegionBottom();
  if (bottom >= 2) {
    terminal_.NoteChange(TerminalChange::ScrollingRegion, RegionUndo);
    Append("\x1b[1;");
    AppendNumber(bottom);
    Append("r");
  } else {
    Append("\x1b[r");  // no region fits: none is left from before either
  }
  atRow_ = 1, atColumn_ = 1;  // CSI r homed the cursor
}

void TerminalScreenView::MoveTo(int row, int column) {
  SetUpTerminal();
  Append("\x1b[");
  AppendNumber(row);
  Append(";");
  AppendNumber(column);
  Append("H");
  atRow_ = row, atColumn_ = column;
}

void TerminalScreenView::PutCells(int row, int column, std::string_view bytes) {
  if (!Drawing() || row < 1 || row > height_ || column < 1 || column > width_) {
    return;
  }
  bytes = bytes.substr(0, static_cast<std::size_t>(width_ - column + 1));
  std::copy(bytes.begin(), bytes.end(), ScreenRow(row) + (column - 1));
  if (Windowed()) return;  // the window's part is drawn at Flush
  // Every run is placed by address unless the cursor is known to stand
  // there (after plain ASCII only): the terminal's own idea of where a
  // symbol ends may differ from ours when its font draws it wide.
  if (!setUp_ || atRow_ != row || atColumn_ != column) MoveTo(row, column);
  bool plain = true;
  for (char c : bytes) {
    unsigned char b = static_cast<unsigned char>(c);
    Append(Cp437ToUtf8(b));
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
  if (!Drawing()) return;
  first = std::max(first, 1);
  last = std::min(last, height_);
  if (first > last) return;
  std::fill(ScreenRow(first), ScreenRow(last) + width_, ' ');
  if (Windowed()) return;
  if (first == 1 && last == height_) {
    SetUpTerminal();
    Append("\x1b[2J");  // the cursor stays
    return;
  }
  for (int row = first; row <= last; ++row) {
    MoveTo(row, 1);
    Append("\x1b[2K");
  }
}

void TerminalScreenView::ScrollTextView() {
  if (!Drawing()) return;
  const int last = height_ - 1;
  std::copy(ScreenRow(2), ScreenRow(last) + width_, ScreenRow(1));
  std::fill_n(ScreenRow(last), width_, ' ');
  if (Windowed()) {
    // The rows the window shows move up with the text view; the row that
    // comes in at the bottom is drawn at Flush.
    if (setUp_ && RegionBottom() >= 2) ScrollWindow(1);
    return;
  }
  if (last < 2) {  // a one-row text view has no region: blank it
    MoveTo(1, 1);
    Append("\x1b[2K");
    return;
  }
  // A line feed on the region's last row scrolls the region only.
  if (atRow_ != last || atColumn_ != 1) MoveTo(last, 1);
  Append("\n");
}

void TerminalScreenView::PlaceCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, height_);
  cursorColumn_ = std::clamp(column, 1, width_);
}

void TerminalScreenView::SendShape() {
  const ShapeSequences& shapes = ShapesOf(kind_);
  SetUpTerminal();
  switch (shape_) {
    case CursorShape::Hidden:
      terminal_.NoteChange(TerminalChange::CursorVisibility, ShowCursor);
      Append("\x1b[?25l");
      break;
    case CursorShape::Underline:
      terminal_.NoteChange(TerminalChange::CursorShape, shapes.normal);
      Append(shapes.underline);
      Append(ShowCursor);
      break;
    case CursorShape::Block:
      terminal_.NoteChange(TerminalChange::CursorShape, shapes.normal);
      Append(shapes.block);
      Append(ShowCursor);
      break;
  }
}

void TerminalScreenView::SetCursorShape(CursorShape shape) {
  if (!Drawing()) return;
  shape_ = shape;
  SendShape();
}

void TerminalScreenView::TakeWindowSize() {
  int columns = 0, rows = 0;
  if (terminal_.WindowSize(columns, rows)) {
    windowWidth_ = columns;
    windowHeight_ = rows;
  }
}

// The region and the cells may be gone (a stop, a resize, another program
// in between): set the terminal up again and draw every cell the window
// shows from the screen's cells. What was held is superseded, since the
// cells already have it.
void TerminalScreenView::RedrawAll() {
  outLength_ = 0;
  setUp_ = false;
  SetUpTerminal();
  Append("\x1b[2J");
  if (Windowed()) {
    // Drawn by DrawWindow, from a window known to be blank.
    std::fill_n(shown_.get(), static_cast<std::size_t>(width_) * ShownRows(),
                ' ');
    topRow_ = 0;
  } else {
    for (int row = 1; row <= height_; ++row) {
      const unsigned char* begin = ScreenRow(row);
      const unsigned char* end = begin + width_;
      while (end > begin && (end[-1] == ' ' || end[-1] == 0)) --end;
      if (end == begin) continue;
      MoveTo(row, 1);
      for (const unsigned char* it = begin; it != end; ++it) {
        Append(Cp437ToUtf8(*it));
      }
      atRow_ = 0, atColumn_ = 0;
    }
  }
  SendShape();
}

// Scrolls the window's region up by `lines`, as the text view moved.
void TerminalScreenView::ScrollWindow(int lines) {
  const int bottom = RegionBottom();
  const int columns = ShownColumns();
  if (atRow_ != bottom || atColumn_ != 1) MoveTo(bottom, 1);
  for (int i = 0; i < lines; ++i) Append("\n");
  for (int row = 1; row <= bottom; ++row) {
    if (row + lines <= bottom) {
      std::copy_n(ShownRow(row + lines), columns, ShownRow(row));
    } else {
      std::fill_n(ShownRow(row), columns, ' ');
    }
  }
}

// The part of the screen around the cursor, drawn where it differs from
// what the window shows.
void TerminalScreenView::DrawWindow() {
  if (!setUp_) RedrawAll();  // nothing of the window is known yet
  const int rows = ShownRows();
  const int columns = ShownColumns();
  const ScreenCell origin =
      WindowOrigin(windowWidth_, windowHeight_, cursorRow_, cursorColumn_);
  const int top = origin.row;
  const int left = origin.column;
  // The window follows the cursor down: what it shows moves up with it.
  if (topRow_ >= 1 && top > topRow_ && left == leftColumn_ &&
      RegionBottom() >= 2 && top - topRow_ < RegionBottom()) {
    ScrollWindow(top - topRow_);
  }
  topRow_ = top;
  leftColumn_ = left;
  for (int row = 1; row <= rows; ++row) {
    const unsigned char* want = ScreenRow(top + row - 1) + (left - 1);
    unsigned char* have = ShownRow(row);
    int first = 0;
    while (first < columns && want[first] == have[first]) ++first;
    if (first == columns) continue;
    int last = columns - 1;
    while (want[last] == have[last]) --last;
    int blankFrom = columns;  // want[blankFrom..columns) is blank
    while (blankFrom > first && want[blankFrom - 1] == ' ') --blankFrom;
    const int drawnEnd = std::min(last + 1, blankFrom);
    if (drawnEnd > first) {
      MoveTo(row, first + 1);
      for (int column = first; column < drawnEnd; ++column) {
        Append(Cp437ToUtf8(want[column]));
      }
      atRow_ = 0, atColumn_ = 0;
    }
    if (last >= blankFrom) {
      MoveTo(row, std::max(first, blankFrom) + 1);
      Append("\x1b[K");
    }
    std::copy(want + first, want + columns, have + first);
  }
}

// The terminal's cursor where the screen's stands: on the window's cell for
// it while windowed.
void TerminalScreenView::PlaceTerminalCursor() {
  int row = cursorRow_, column = cursorColumn_;
  if (Windowed()) {
    row = std::clamp(row - topRow_ + 1, 1, ShownRows());
    column = std::clamp(column - leftColumn_ + 1, 1, ShownColumns());
  }
  if (atRow_ != row || atColumn_ != column) {
    if (outLength_ > 0 || setUp_) MoveTo(row, column);
  }
}

void TerminalScreenView::Flush() {
  const bool resumed = TakeRedraw();
  if (!Drawing()) {
    outLength_ = 0;
    return;
  }
  if (resumed) {
    TakeWindowSize();
    if (setUp_) RedrawAll();
  }
  if (Windowed()) DrawWindow();
  PlaceTerminalCursor();
  Send();
}

void TerminalScreenView::Restore() {
  ending_ = true;
  if (!Drawing()) {
    outLength_ = 0;
    return;
  }
  if (TakeRedraw()) {
    TakeWindowSize();
    if (setUp_) RedrawAll();
  }
  if (!setUp_ && outLength_ == 0) return;  // the terminal was never touched
  if (Windowed()) DrawWindow();
  Append("\x1b[r");  // homes the cursor: it is placed again below
  atRow_ = 0, atColumn_ = 0;
  PlaceTerminalCursor();
  Append(ShapesOf(kind_).normal);
  Append(ShowCursor);
  shape_ = CursorShape::Hidden;
  setUp_ = false;
  Send();
  terminal_.DropChange(TerminalChange::ScrollingRegion);
  terminal_.DropChange(TerminalChange::CursorVisibility);
  terminal_.DropChange(TerminalChange::CursorShape);
}

void TerminalScreenView::Send() {
  if (ending_) {
    terminal_.SendAtTheEnd(std::string_view(out_.get(), outLength_));
    outLength_ = 0;
    return;
  }
  const char* rest = out_.get();
  std::size_t count = outLength_;
  while (count > 0) {
    ssize_t n = ::write(terminal_.Fd(), rest, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the terminal is gone: nothing to show it on
    rest += n;
    count -= static_cast<std::size_t>(n);
  }
  outLength_ = 0;
}
