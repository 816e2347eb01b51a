// The screen view's contract on this system: the terminal view writing to
// a socket that keeps each write whole, read back through a terminal
// emulator of the screen's size (libvterm).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vterm.h>

#include <memory>
#include <vector>

#include "host/posix/terminal.h"
#include "host/posix/terminal_events.h"
#include "host/posix/terminal_screen_view.h"
#include "support/screen_view_contract.h"

namespace {

// The view and the emulator share one thread: the view writes into one end of a socket pair, and
// each query first pumps what has arrived into the emulator, so its answer covers everything
// written so far.
class TerminalScreenViewRig : public ScreenViewRig {
 public:
  TerminalScreenViewRig(int width, int height) {
    TakeRedraw();  // a resize noted by another test is none of this one's
    int ends[2] = {-1, -1};
    // With a stream socket several writes could merge into one read, and the count would come out
    // low.
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    reader_ = ends[1];
    // Pump reads until nothing is left; a blocking read would then wait forever.
    fcntl(reader_, F_SETFL, O_NONBLOCK);
    terminal_ = std::make_unique<Terminal>(ends[0]);
    view_ = std::make_unique<TerminalScreenView>(*terminal_, width, height,
                                                 TerminalKind::Xterm);
    EXPECT_TRUE(view_->MakeScreenMemory());
    term_ = vterm_new(height, width);
    vterm_set_utf8(term_, 1);
    screen_ = vterm_obtain_screen(term_);
    // libvterm keeps the pointer, not a copy, so the table must outlive every rig; the rig itself
    // arrives through the user pointer.
    static VTermScreenCallbacks callbacks = [] {
      VTermScreenCallbacks c{};
      c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
        auto* rig = static_cast<TerminalScreenViewRig*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) rig->visible_ = value->boolean;
        if (prop == VTERM_PROP_CURSORSHAPE) rig->shape_ = value->number;
        return 1;
      };
      return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // The reset reports the cursor's properties, so the callbacks have to be set before it.
    vterm_screen_reset(screen_, 1);
  }
  ~TerminalScreenViewRig() override {
    // The view refers to the terminal and goes first; the reader closes last, so late output still
    // has a peer.
    view_.reset();
    terminal_.reset();
    vterm_free(term_);
    close(reader_);
  }
  ScreenView& View() override { return *view_; }
  char32_t Cell(int row, int column) override {
    Pump();
    VTermScreenCell cell{};
    // Rows and columns count from 1 here and from 0 in libvterm: Cell(1, 1) reads {0, 0}.
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] ? cell.chars[0] : U' ';
  }
  std::pair<int, int> Cursor() override {
    Pump();
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(term_), &pos);
    return {pos.row + 1, pos.col + 1};
  }
  CursorShape Shape() override {
    Pump();
    if (!visible_) return CursorShape::Hidden;
    return shape_ == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::Underline
                                                      : CursorShape::Block;
  }
  int TakeWrites() override {
    // Pumps made by other queries count too: after three writes and a Cursor(), this returns 3,
    // and 0 if called again.
    Pump();
    int writes = writes_;
    writes_ = 0;
    return writes;
  }
  // The view holds a whole screen drawn anew before it writes.
  int MostCellsPerWrite() override { return 0; }

 private:
  // Each read takes one write, whole.
  void Pump() {
    // A packet longer than the buffer would lose its tail, hence 1048576 bytes.
    std::vector<char> buffer(1 << 20);
    for (;;) {
      ssize_t n = read(reader_, buffer.data(), buffer.size());
      if (n <= 0) break;
      ++writes_;
      vterm_input_write(term_, buffer.data(), static_cast<std::size_t>(n));
    }
    vterm_screen_flush_damage(screen_);
  }

  int reader_ = -1;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<TerminalScreenView> view_;
  VTerm* term_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool visible_ = true;
  int shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int writes_ = 0;
};

// Values are made at registration, so they carry a function; sockets open only when it is called.
INSTANTIATE_TEST_SUITE_P(
    Posix, ScreenViewContract,
    ::testing::Values(ScreenViewMaker{
        "TerminalScreenView",
        [](int width, int height) -> std::unique_ptr<ScreenViewRig> {
          return std::make_unique<TerminalScreenViewRig>(width, height);
        }}),
    NameOfScreenView);

}  // namespace
