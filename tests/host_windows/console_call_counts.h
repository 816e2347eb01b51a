// The console calls the Windows screen view and keyboard make for the
// console's own work, counted through the seams of the screen buffer and of
// the input events: per key typed at a prompt (each key arriving once the
// one before was taken, as with normal typing) and per progress line, many
// of which scroll the text view. The host tests hold them to their bounds;
// bench/console_calls.sh reports them.
#pragma once

#include <deque>
#include <string>

#include "console/console_output.h"
#include "console/line_input.h"
#include "host/windows/console_input.h"
#include "host/windows/console_keyboard.h"
#include "host/windows/console_screen_view.h"
#include "host_windows/fake_console_screen_buffer.h"
#include "support/fake_host.h"

struct ConsoleCallCounts {
  double cellWrites = 0;        // WriteConsoleOutputW
  double cursorPlacements = 0;  // SetConsoleCursorPosition
  double otherCalls = 0;        // the cursor's shape, the window
};

namespace console_call_counts {

// Keys that arrive one at a time, each once the keyboard waits again; each
// wait notes the buffer's calls so far.
class OneKeyAtATime : public ConsoleInput {
 public:
  OneKeyAtATime(const std::string& keys, FakeConsoleScreenBuffer& buffer,
                std::deque<ConsoleCallCounts>& atEachWait)
      : keys_(keys), buffer_(buffer), atEachWait_(atEachWait) {}

  bool Present() const override { return true; }
  Wake Wait(int) override {
    if (next_ >= keys_.size()) return Wake::Gone;
    atEachWait_.push_back(ConsoleCallCounts{
        static_cast<double>(buffer_.writes.size()),
        static_cast<double>(buffer_.cursorPlacements),
        static_cast<double>(buffer_.cursorSettings + buffer_.windowMoves)});
    waiting_ = true;
    return Wake::Input;
  }
  std::size_t TakeWaiting(ConsoleEvent* events, std::size_t most) override {
    if (!waiting_ || most == 0) return 0;
    waiting_ = false;
    events[0].kind = ConsoleEvent::Kind::Key;
    events[0].key =
        ConsoleKeyEvent{true, 1, 0, static_cast<wchar_t>(keys_[next_++]), 0};
    return 1;
  }
  void Discard() override {}
  bool TakeBreak() override { return false; }
  void DropInterrupt() override {}

 private:
  std::string keys_;
  std::size_t next_ = 0;
  bool waiting_ = false;
  FakeConsoleScreenBuffer& buffer_;
  std::deque<ConsoleCallCounts>& atEachWait_;
};

inline ConsoleCallCounts Difference(const ConsoleCallCounts& later,
                                    const ConsoleCallCounts& earlier,
                                    double per) {
  return ConsoleCallCounts{
      (later.cellWrites - earlier.cellWrites) / per,
      (later.cursorPlacements - earlier.cursorPlacements) / per,
      (later.otherCalls - earlier.otherCalls) / per};
}

inline ConsoleCallCounts Now(const FakeConsoleScreenBuffer& buffer) {
  return ConsoleCallCounts{
      static_cast<double>(buffer.writes.size()),
      static_cast<double>(buffer.cursorPlacements),
      static_cast<double>(buffer.cursorSettings + buffer.windowMoves)};
}

}  // namespace console_call_counts

// The calls between the first and the last key of `typed` (characters of
// an answer), per key, the Enter that ends it left out.
inline ConsoleCallCounts CallsPerTypedKey(const std::string& typed) {
  using namespace console_call_counts;
  FakeConsoleScreenBuffer buffer(80, 25, ConsoleWindow{0, 0, 80, 25});
  std::deque<ConsoleCallCounts> atEachWait;
  OneKeyAtATime input(typed + "\r", buffer, atEachWait);
  ConsoleKeyboard keyboard(input);
  ConsoleScreenView view(buffer);
  FakeStreams streams;
  streams.inputIsConsole = streams.outputIsConsole = true;
  Console console(streams, view);
  LineInput line(console, keyboard, streams);
  line.Ask("Enter the Name of the WAD file to extract from:");
  // The wait before the first key and the wait before Enter.
  return Difference(atEachWait.back(), atEachWait.front(),
                    static_cast<double>(typed.size()));
}

// The calls per progress line over `lines` lines on a cleared screen.
inline ConsoleCallCounts CallsPerProgressLine(int lines) {
  using namespace console_call_counts;
  FakeConsoleScreenBuffer buffer(80, 25, ConsoleWindow{0, 0, 80, 25});
  ConsoleScreenView view(buffer);
  FakeStreams streams;
  streams.inputIsConsole = streams.outputIsConsole = true;
  Console console(streams, view);
  console.ClearScreen();
  const ConsoleCallCounts before = Now(buffer);
  for (int i = 0; i < lines; ++i) {
    console.PrintText("Extracting ");
    console.PrintTextLine("R" + std::to_string(10000 + i) + ".RAW");
  }
  return Difference(Now(buffer), before, lines);
}
