// The keyboard every host shares, over a host part that plays a script:
// what its system holds now, and what each wait finds.
#include "host/common/type_ahead_keyboard.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

namespace {

class ScriptedKeyboard : public TypeAheadKeyboard {
 public:
  using TypeAheadKeyboard::Wake;
  // One wait: how it ends, and the keys it decoded ('#' is the Home key).
  struct Wait {
    Wake wake;
    std::string keys;
  };

  std::string waiting;     // the keys a look finds without waiting
  std::deque<Wait> waits;  // when none is left, there is no console input
  bool deviceReady = true;
  int interruptsDropped = 0;
  int discards = 0;

 private:
  void Queue(const std::string& keys) {
    for (char c : keys) {
      TypeAhead().Push(c == '#' ? Key::Special(SpecialKey::Home)
                                : Key::Char(static_cast<unsigned char>(c)));
    }
  }
  void TakeWaiting() override {
    Queue(waiting);
    waiting.clear();
  }
  Wake WaitForInput() override {
    if (waits.empty()) return Wake::NoInput;
    Wait wait = waits.front();
    waits.pop_front();
    Queue(wait.keys);
    return wait.wake;
  }
  void DiscardInput() override {
    waiting.clear();
    ++discards;
  }
  void DropInterrupt() override { ++interruptsDropped; }
  bool ReadyForDevice() override { return deviceReady; }
};

using Wake = ScriptedKeyboard::Wake;

KeyWait KeyOf(char c) {
  return KeyWait{KeyWaitEnd::Key, Key::Char(static_cast<unsigned char>(c))};
}

TEST(TypeAheadKeyboard, KeysComeInOrderAndALookForOneDoesNotWait) {
  ScriptedKeyboard keyboard;
  keyboard.waiting = "ab";
  keyboard.waits = {{Wake::Input, ""}, {Wake::Input, "c"}};
  EXPECT_TRUE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('a'));
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('b'));
  EXPECT_FALSE(keyboard.KeyWaiting());
  EXPECT_EQ(keyboard.waits.size(), 2u);
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('c')) << "a wait with no key goes on";
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::InputEnded);
}

TEST(TypeAheadKeyboard, AnInterruptEndsAWaitOnlyWhileALineIsTyped) {
  ScriptedKeyboard keyboard;
  keyboard.waits = {
      {Wake::Interrupt, ""}, {Wake::Input, "x"}, {Wake::Interrupt, ""}};
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('x')) << "not accepted: no effect";
  keyboard.AcceptInterrupts(true);
  EXPECT_EQ(keyboard.interruptsDropped, 1) << "one noted before the line";
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::Interrupt);
  keyboard.AcceptInterrupts(true);
  EXPECT_EQ(keyboard.interruptsDropped, 1) << "still on: nothing dropped";
}

// Keys cut short by the end come first. The device reads the end as 0, and
// a missing console input as no value.
TEST(TypeAheadKeyboard, TheEndOfInputComesAfterTheKeysItCutShort) {
  ScriptedKeyboard keyboard;
  keyboard.waits = {{Wake::Ended, "e"}};
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('e'));
  EXPECT_EQ(keyboard.ReadKey().end, KeyWaitEnd::InputEnded);

  char data[4] = {};
  keyboard.waits = {{Wake::Ended, "#f"}, {Wake::Ended, ""}};
  EXPECT_EQ(keyboard.ReadCharacters(data, 4), 1u);
  EXPECT_EQ(data[0], 'f');
  EXPECT_EQ(keyboard.ReadCharacters(data, 4), 0u);
  EXPECT_EQ(keyboard.ReadCharacters(data, 4), std::nullopt);
}

TEST(TypeAheadKeyboard, TheDeviceReadsTheCharactersTypedAheadAndLeavesTheRest) {
  ScriptedKeyboard keyboard;
  keyboard.waiting = "a#bc";
  ASSERT_TRUE(keyboard.KeyWaiting());  // a prompt's look takes them
  char data[4] = {};
  EXPECT_EQ(keyboard.ReadCharacters(data, 2), 2u) << "Home gives none";
  EXPECT_EQ(std::string(data, 2), "ab");
  EXPECT_EQ(keyboard.ReadKey(), KeyOf('c'));
  // Nothing typed ahead: the read waits, through an interrupt, for a key.
  keyboard.AcceptInterrupts(true);
  keyboard.waits = {{Wake::Interrupt, ""}, {Wake::Input, "d"}};
  EXPECT_EQ(keyboard.ReadCharacters(data, 4), 1u);
  EXPECT_EQ(data[0], 'd');
  // A read of none asks only whether there is console input.
  EXPECT_EQ(keyboard.ReadCharacters(data, 0), 0u);
  keyboard.deviceReady = false;
  EXPECT_EQ(keyboard.ReadCharacters(data, 0), std::nullopt);
}

TEST(TypeAheadKeyboard, EmptyingTheTypeAheadDropsTheKeysQueuedAndTheSystems) {
  ScriptedKeyboard keyboard;
  keyboard.waiting = "ab";
  ASSERT_TRUE(keyboard.KeyWaiting());
  keyboard.waiting = "c";
  keyboard.EmptyTypeAhead();
  EXPECT_EQ(keyboard.discards, 1);
  EXPECT_FALSE(keyboard.KeyWaiting());
}

}  // namespace
