// The console keyboard over a fake of the console's input events.
#include "host/windows/console_keyboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the console holds and what each wait finds, in order.
class FakeConsoleInput : public ConsoleInput {
 public:
  std::vector<ConsoleEvent> waiting;  // events the console holds now
  // What each wait finds when nothing is waiting; Gone when none is left.
  std::deque<Wake> wakes;
  // Events that arrive with each Input wake.
  std::deque<std::vector<ConsoleEvent>> arrivals;
  int interruptsDropped = 0;
  int discards = 0;

  Wake Wait(int) override {
    if (!waiting.empty()) return Wake::Input;
    if (wakes.empty()) return Wake::Gone;
    Wake wake = wakes.front();
    wakes.pop_front();
    if (wake == Wake::Input && !arrivals.empty()) {
      waiting = arrivals.front();
      arrivals.pop_front();
    }
    return wake;
  }
  std::vector<ConsoleEvent> TakeWaiting() override {
    std::vector<ConsoleEvent> taken;
    taken.swap(waiting);
    return taken;
  }
  void Discard() override {
    waiting.clear();
    ++discards;
  }
  void DropInterrupt() override { ++interruptsDropped; }
};

ConsoleEvent Typed(wchar_t c) {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Key;
  event.key = ConsoleKeyEvent{true, 1, 0, c, 0};
  return event;
}

ConsoleEvent Up(wchar_t c) {
  ConsoleEvent event = Typed(c);
  event.key.down = false;
  return event;
}

ConsoleEvent Resized() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Resize;
  return event;
}

KeyWait KeyOf(unsigned char c) {
  return KeyWait{KeyWaitEnd::Key, Key::Char(c)};
}

TEST(ConsoleKeyboard, KeysTypedAheadComeFirstInOrder) {
  FakeConsoleInput input;
  input.waiting = {Typed('a'), Up('a'), Typed('b')};
  input.wakes = {ConsoleInput::Wake::Input};
  input.arrivals = {{Typed('c')}};
  ConsoleKeyboard keyboard(input);
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('a'));
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('b'));
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('c'));
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::InputEnded);
}

TEST(ConsoleKeyboard, AnInterruptEndsTheWaitOnlyWhileAccepted) {
  FakeConsoleInput input;
  input.wakes = {ConsoleInput::Wake::Interrupt, ConsoleInput::Wake::Input,
                 ConsoleInput::Wake::Interrupt};
  input.arrivals = {{Typed('x')}};
  ConsoleKeyboard keyboard(input);
  // Not accepted: the interrupt does nothing and the key comes.
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('x'));
  keyboard.AcceptInterrupts(true);
  EXPECT_EQ(input.interruptsDropped, 1) << "one noted before is dropped";
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::Interrupt);
  keyboard.AcceptInterrupts(true);
  EXPECT_EQ(input.interruptsDropped, 1) << "still on: nothing dropped";
}

TEST(ConsoleKeyboard, ASizeChangeRedrawsAndTheWaitGoesOn) {
  FakeConsoleInput input;
  input.wakes = {ConsoleInput::Wake::Input, ConsoleInput::Wake::Timeout,
                 ConsoleInput::Wake::Input};
  input.arrivals = {{Resized()}, {Typed('k')}};
  int redraws = 0;
  ConsoleKeyboard keyboard(input, [&] { ++redraws; });
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('k'));
  EXPECT_EQ(redraws, 1);
}

TEST(ConsoleKeyboard, EmptyingTheTypeAheadDropsDecodedAndWaitingKeys) {
  FakeConsoleInput input;
  input.waiting = {Typed('a'), Typed('b')};
  ConsoleKeyboard keyboard(input);
  ASSERT_TRUE(keyboard.KeyWaiting());
  input.waiting = {Typed('c')};
  keyboard.EmptyTypeAhead();
  EXPECT_EQ(input.discards, 1);
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::InputEnded);
}

// KYBD: reads the characters of the same type-ahead: those a prompt's wait
// took from the console, and the rest of a key repeated.
TEST(ConsoleKeyboard, TheKeyboardDeviceReadsTheTypeAheadAndKeepsTheRest) {
  FakeConsoleInput input;
  ConsoleEvent repeated = Typed('b');
  repeated.key.repeat = 3;
  ConsoleEvent home;
  home.kind = ConsoleEvent::Kind::Key;
  home.key = ConsoleKeyEvent{true, 1, VK_HOME, 0, 0};
  input.waiting = {Typed('a'), home, repeated};
  input.wakes = {ConsoleInput::Wake::Interrupt, ConsoleInput::Wake::Input};
  input.arrivals = {{Typed('c')}};
  ConsoleKeyboard keyboard(input);
  ASSERT_TRUE(keyboard.KeyWaiting());  // a prompt's look takes them all
  char data[8] = {};
  EXPECT_EQ(keyboard.ReadCharacters(data, 3), 3u);  // Home gives none
  EXPECT_EQ(std::string(data, 3), "abb");
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('b'));
  // Nothing waiting: the read waits, through an interrupt, for a key.
  EXPECT_EQ(keyboard.ReadCharacters(data, 8), 1u);
  EXPECT_EQ(data[0], 'c');
  EXPECT_EQ(keyboard.ReadCharacters(data, 8), std::nullopt);
}

}  // namespace
