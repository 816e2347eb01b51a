// The console keyboard over a fake of the console's input events, in what
// is its own (the keyboard contract holds what every keyboard promises):
// size changes, repeated keys, the Ctrl-Break key, a paste larger than the
// ring.
#include "host/windows/console_keyboard.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host_windows/fake_console_input.h"

namespace {

ConsoleEvent Typed(wchar_t c) {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Key;
  event.key = ConsoleKeyEvent{true, 1, 0, c, 0};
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

// The Ctrl-Break key is the console's break event: Ctrl-C among the keys
// typed ahead, after those decoded before it and before those the console
// still holds (it empties its buffer at a break), at a prompt or not.
TEST(ConsoleKeyboard, CtrlBreakTypedAheadIsCtrlCAtTheNextPrompt) {
  FakeConsoleInput input;
  ConsoleKeyboard keyboard(input);
  // Typed during the run, before the prompt: noted, not dropped by the
  // prompt's start.
  input.waiting = {Typed('a')};
  ASSERT_TRUE(keyboard.KeyWaiting());
  input.breakTyped = true;
  input.waiting = {Typed('b')};
  keyboard.AcceptInterrupts(true);
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('a'));
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), KeyOf(3));
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('b'));
  keyboard.AcceptInterrupts(false);
  // Typed while a wait goes on outside a prompt: a key all the same.
  input.wakes = {ConsoleInput::Wake::Break};
  EXPECT_EQ(keyboard.ReadKey(), KeyOf(3));
  // The device reads it as the Ctrl-C it stands for.
  input.wakes = {ConsoleInput::Wake::Break};
  char data[4] = {};
  EXPECT_EQ(keyboard.ReadCharacters(data, 4), 1u);
  EXPECT_EQ(data[0], 3);
}

TEST(ConsoleKeyboard, EmptyingTheTypeAheadDropsACtrlBreakTypedAhead) {
  FakeConsoleInput input;
  ConsoleKeyboard keyboard(input);
  input.breakTyped = true;
  keyboard.EmptyTypeAhead();
  EXPECT_FALSE(keyboard.KeyWaiting());
}

// A paste larger than the ring: the console keeps what does not fit, and
// every key comes, in order; a key repeated many times is one entry.
TEST(ConsoleKeyboard, MoreKeysThanTheRingHoldsWaitInTheConsole) {
  FakeConsoleInput input;
  std::string pasted;
  for (std::size_t i = 0; i < 3 * KeyQueue::Capacity + 7; ++i) {
    pasted += static_cast<char>('a' + i % 26);
    input.waiting.push_back(Typed(pasted.back()));
  }
  ConsoleEvent held = Typed('z');
  held.key.repeat = 5000;
  input.waiting.push_back(held);
  pasted += std::string(5000, 'z');
  ConsoleKeyboard keyboard(input);
  std::string read;
  while (keyboard.KeyWaiting()) {
    KeyWait wait = keyboard.ReadKey();
    ASSERT_EQ(wait.end, KeyWaitEnd::Key);
    read += static_cast<char>(wait.key.code);
  }
  EXPECT_EQ(read, pasted);
}

}  // namespace
