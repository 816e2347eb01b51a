#include "support/keyboard_contract.h"

#include <memory>
#include <optional>
#include <string>

#include "support/allocation_count.h"

namespace {

const Key Enter = Key::Char(13);
const Key Left = Key::Special(SpecialKey::Left);

KeyWait Typed(Key key) { return KeyWait{KeyWaitEnd::Key, key}; }

std::vector<Key> Characters(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(Key::Char(static_cast<unsigned char>(c)));
  return keys;
}

TEST_P(KeyboardContract, KeysTypedAheadWaitAndComeInOrder) {
  EXPECT_FALSE(Keys().KeyWaiting());
  Rig().Type({Key::Char('a'), Key::Char('b'), Left, Key::Char(0x82), Enter});
  EXPECT_TRUE(Keys().KeyWaiting());
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('a')));
  EXPECT_TRUE(Keys().KeyWaiting());
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('b')));
  EXPECT_EQ(Keys().ReadKey(), Typed(Left));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char(0x82)));  // é
  EXPECT_EQ(Keys().ReadKey(), Typed(Enter));
  EXPECT_FALSE(Keys().KeyWaiting());
  Rig().TypeWhileWaiting({Key::Char('x')});
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('x')));
}

// Before a prompt's line and at the key prompt: what was typed ahead, taken
// from the console already or not, is gone.
TEST_P(KeyboardContract, EmptyingTheTypeAheadDropsEveryKeyTypedAhead) {
  Rig().Type(Characters("abc"));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('a')));
  Rig().Type(Characters("d"));
  Keys().EmptyTypeAhead();
  EXPECT_FALSE(Keys().KeyWaiting());
  Rig().Type(Characters("e"));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('e')));
}

// The line editor accepts interrupts while a line is typed: there an
// interrupt is Ctrl-Break; at any other time it has no effect.
TEST_P(KeyboardContract, AnInterruptEndsTheWaitOnlyWhileAccepted) {
  Keys().AcceptInterrupts(true);
  Rig().InterruptWhileWaiting({});
  EXPECT_EQ(Keys().ReadKey().end, KeyWaitEnd::Interrupt);
  // An interrupt noted while interrupts are accepted survives a second
  // AcceptInterrupts(true).
  Rig().InterruptNow();
  Keys().AcceptInterrupts(true);
  EXPECT_EQ(Keys().ReadKey().end, KeyWaitEnd::Interrupt);

  Keys().AcceptInterrupts(false);
  Rig().InterruptWhileWaiting(Characters("y"));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('y')));
}

TEST_P(KeyboardContract, AnInterruptBeforeTheLineBeganIsDropped) {
  Rig().InterruptNow();
  Keys().AcceptInterrupts(true);
  Rig().TypeWhileWaiting(Characters("x"));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('x')));
  Keys().AcceptInterrupts(false);
}

TEST_P(KeyboardContract, TheEndOfInputEndsTheWait) {
  Rig().Type(Characters("z"));
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('z')));
  Rig().EndInput();
  EXPECT_EQ(Keys().ReadKey().end, KeyWaitEnd::InputEnded);
}

// KYBD: is read while keys for the prompts are waiting: a key typed ahead
// goes to one reader or the other, and none is lost.
TEST_P(KeyboardContract, TheKeyboardDeviceReadsCharactersOfTheSameTypeAhead) {
  std::vector<Key> typed = {Key::Char('a'), Left};
  for (Key key : Characters("RAW\r")) typed.push_back(key);
  Rig().Type(typed);
  EXPECT_EQ(Keys().ReadKey(), Typed(Key::Char('a')));
  char data[8] = {};
  EXPECT_EQ(Rig().Characters().ReadCharacters(data, 3), 3u)
      << "a special key gives none";
  EXPECT_EQ(std::string(data, 3), "RAW");
  EXPECT_EQ(Keys().ReadKey(), Typed(Enter)) << "what was not read stays";
  // The device knows no break: its wait outlasts an interrupt.
  Rig().InterruptWhileWaiting(Characters("k"));
  EXPECT_EQ(Rig().Characters().ReadCharacters(data, 8), 1u);
  EXPECT_EQ(data[0], 'k');
}

// The file host opens the keyboard device only where there is console
// input, and asks the keyboard whether there is.
TEST_P(KeyboardContract, AReadOfNoCharactersTellsWhetherThereIsConsoleInput) {
  EXPECT_EQ(Rig().Characters().ReadCharacters(nullptr, 0),
            std::optional<std::size_t>{0});
  if (!Make(ConsoleInputThere::No)) return;  // a console is there
  EXPECT_EQ(Rig().Characters().ReadCharacters(nullptr, 0), std::nullopt);
  EXPECT_FALSE(Keys().KeyWaiting());
  EXPECT_EQ(Keys().ReadKey().end, KeyWaitEnd::InputEnded);
}

// The key prompt is shown after a failure, when no memory may be left: it
// empties the type-ahead and waits for one key, which may be the first of
// the run beyond ASCII (the test is a process of its own under ctest).
TEST_P(KeyboardContract, TheKeyPromptsPathTakesNoMemory) {
  static std::unique_ptr<int> kept;
  const std::size_t counted = AllocationsSoFar();
  kept = std::make_unique<int>(1);
  ASSERT_GT(AllocationsSoFar(), counted) << "allocations are not counted";
  Rig().Type(Characters("typed ahead"));
  std::size_t allocations = AllocationsSoFar();
  Keys().AcceptInterrupts(false);
  Keys().EmptyTypeAhead();
  const bool waiting = Keys().KeyWaiting();
  allocations = AllocationsSoFar() - allocations;
  EXPECT_FALSE(waiting);
  Rig().TypeWhileWaiting({Key::Char(0x82)});  // é
  const std::size_t before = AllocationsSoFar();
  const KeyWait key = Keys().ReadKey();
  allocations += AllocationsSoFar() - before;
  EXPECT_EQ(key, Typed(Key::Char(0x82)));
  EXPECT_EQ(allocations, 0u);
}

}  // namespace
