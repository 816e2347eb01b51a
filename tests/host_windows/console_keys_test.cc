// Console key events to PC keys: every row of the key table under each
// modifier, characters, AltGr and Alt+numpad compositions.
#include "host/windows/console_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// Builds console key events by hand, passes each to KeysOfEvent and compares the keys that come
// back with a table or a fixed list. Down makes the press, KeysOf spreads the result into one
// vector entry per key, and the tests compare whole vectors, so a missing or surplus key fails
// just as a wrong one does. Two outcomes are kept apart throughout: an event that gives the
// Unknown key and an event that gives no key at all.
constexpr std::uint32_t Shift = SHIFT_PRESSED;
constexpr std::uint32_t Ctrl = LEFT_CTRL_PRESSED;
constexpr std::uint32_t Alt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl, so both bits are set. With this pair
// a key is expected to type its character, where left Alt alone gives SpecialKey::Alt.
constexpr std::uint32_t AltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// A press with a repeat count of 1. Tests pass virtual key 0 where the character alone should
// decide, and leave the character 0 for keys that type none.
ConsoleKeyEvent Down(std::uint16_t virtualKey, wchar_t character = 0,
                     std::uint32_t controls = 0) {
  return ConsoleKeyEvent{true, 1, virtualKey, character, controls};
}

// The keys of one event, one by one.
std::vector<Key> KeysOf(const ConsoleKeyEvent& event) {
  // The result is one key and a count, so a count of 0 becomes the empty vector that
  // KeysThatGiveNothing looks for.
  EventKeys keys = KeysOfEvent(event);
  return std::vector<Key>(keys.count, keys.key);
}

Key S(SpecialKey key) { return Key::Special(key); }
// Expected where a press is noticed but has no meaning here. It is still one key in the vector,
// unlike an event that gives nothing.
const Key Beep = Key::Special(SpecialKey::Unknown);

// No event here has a character, so the virtual key and the modifiers decide alone. Shift leaves
// the cursor and editing keys as they are but turns F1 to F12 into Unknown. Ctrl has a key of its
// own just for Home, End, Left, Right and Page Down, and Alt gives Unknown in every row.
TEST(ConsoleKeys, EveryRowOfTheKeyTableUnderEachModifier) {
  struct Row {
    std::uint16_t virtualKey;
    Key plain, shift, ctrl, alt;
  };
  const Row rows[] = {
      {VK_HOME, S(SpecialKey::Home), S(SpecialKey::Home),
       S(SpecialKey::CtrlHome), Beep},
      {VK_END, S(SpecialKey::End), S(SpecialKey::End), S(SpecialKey::CtrlEnd),
       Beep},
      {VK_LEFT, S(SpecialKey::Left), S(SpecialKey::Left),
       S(SpecialKey::CtrlLeft), Beep},
      {VK_RIGHT, S(SpecialKey::Right), S(SpecialKey::Right),
       S(SpecialKey::CtrlRight), Beep},
      {VK_UP, S(SpecialKey::Up), S(SpecialKey::Up), Beep, Beep},
      {VK_DOWN, S(SpecialKey::Down), S(SpecialKey::Down), Beep, Beep},
      {VK_PRIOR, S(SpecialKey::PageUp), S(SpecialKey::PageUp), Beep, Beep},
      {VK_NEXT, S(SpecialKey::PageDown), S(SpecialKey::PageDown),
       S(SpecialKey::CtrlPgDn), Beep},
      {VK_INSERT, S(SpecialKey::Insert), S(SpecialKey::Insert), Beep, Beep},
      {VK_DELETE, S(SpecialKey::Delete), S(SpecialKey::Delete), Beep, Beep},
      {VK_F1, S(SpecialKey::F1), Beep, Beep, Beep},
      {VK_F2, S(SpecialKey::F2), Beep, Beep, Beep},
      {VK_F3, S(SpecialKey::F3), Beep, Beep, Beep},
      {VK_F4, S(SpecialKey::F4), Beep, Beep, Beep},
      {VK_F5, S(SpecialKey::F5), Beep, Beep, Beep},
      {VK_F6, S(SpecialKey::F6), Beep, Beep, Beep},
      {VK_F7, S(SpecialKey::F7), Beep, Beep, Beep},
      {VK_F8, S(SpecialKey::F8), Beep, Beep, Beep},
      {VK_F9, S(SpecialKey::F9), Beep, Beep, Beep},
      {VK_F10, S(SpecialKey::F10), Beep, Beep, Beep},
      {VK_F11, S(SpecialKey::F11), Beep, Beep, Beep},
      {VK_F12, S(SpecialKey::F12), Beep, Beep, Beep},
  };
  for (const Row& row : rows) {
    // The gray keys carry the enhanced flag; without Alt it changes nothing.
    const std::uint32_t gray = ENHANCED_KEY;
    EXPECT_EQ(KeysOf(Down(row.virtualKey, 0, gray)),
              std::vector<Key>{row.plain})
        << row.virtualKey;
    EXPECT_EQ(KeysOf(Down(row.virtualKey, 0, gray | Shift)),
              std::vector<Key>{row.shift})
        << row.virtualKey;
    EXPECT_EQ(KeysOf(Down(row.virtualKey, 0, gray | Ctrl)),
              std::vector<Key>{row.ctrl})
        << row.virtualKey;
    // Here the enhanced flag matters. VK_END with Alt but without the flag is a numpad digit of a
    // composition and gives no key, as KeysThatGiveNothing checks, so without `gray` that row
    // would get an empty vector instead of Beep.
    EXPECT_EQ(KeysOf(Down(row.virtualKey, 0, gray | Alt)),
              std::vector<Key>{row.alt})
        << row.virtualKey;
  }
}

// Mostly the character decides, through code page 437: U+00E9 becomes 0x82. The exceptions are the
// rows to watch: Shift-Tab is Unknown although it carries a tab, Esc gives 27 even when its
// character is 0, and Alt with a letter or digit gives SpecialKey::Alt whatever the character.
TEST(ConsoleKeys, CharactersAreTheirPcCodes) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
    Key key;
  };
  const Case cases[] = {
      {"a letter", Down('A', L'a'), Key::Char('a')},
      {"a shifted letter", Down('A', L'A', Shift), Key::Char('A')},
      {"Enter", Down(VK_RETURN, L'\r'), Key::Char(13)},
      {"Ctrl-Enter is Ctrl-J", Down(VK_RETURN, L'\n', Ctrl), Key::Char(10)},
      {"Backspace", Down(VK_BACK, L'\b'), Key::Char(8)},
      {"Tab", Down(VK_TAB, L'\t'), Key::Char(9)},
      {"Shift-Tab is a special key", Down(VK_TAB, L'\t', Shift), Beep},
      {"Ctrl-C is a key", Down('C', 3, Ctrl), Key::Char(3)},
      {"Ctrl-T", Down('T', 20, Ctrl), Key::Char(20)},
      {"Ctrl-Z", Down('Z', 26, Ctrl), Key::Char(26)},
      {"Esc", Down(VK_ESCAPE, 27), Key::Char(27)},
      {"Esc without a character", Down(VK_ESCAPE, 0), Key::Char(27)},
      {"e acute is 0x82", Down(0, L'\u00E9'), Key::Char(0x82)},
      {"a full block is 0xDB", Down(0, L'\u2588'), Key::Char(0xDB)},
      // As on the terminal: the symbols of the control codes type nothing.
      {"a smiley", Down(0, L'\u263A'), Beep},
      {"a character the PC set lacks", Down(0, L'\u20AC'), Beep},
      {"a key without character or row", Down(VK_APPS), Beep},
      {"Alt with a letter", Down('X', L'x', Alt),
       Key::Special(SpecialKey::Alt)},
      {"Alt with a digit", Down('1', L'1', Alt), Key::Special(SpecialKey::Alt)},
      {"AltGr with a key types its character", Down('Q', L'@', AltGr),
       Key::Char('@')},
      {"AltGr with e", Down('E', L'\u00E9', AltGr), Key::Char(0x82)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysOf(c.event), std::vector<Key>{c.key}) << c.what;
  }
}

// These must give an empty vector and not Unknown, or merely pressing Shift would count as a key
// typed. The numpad digits with Alt are silent because their character comes later, when Alt goes
// up.
TEST(ConsoleKeys, KeysThatGiveNothing) {
  struct Case {
    const char* what;
    ConsoleKeyEvent event;
  };
  const Case cases[] = {
      {"a key going up", ConsoleKeyEvent{false, 1, 'A', L'a', 0}},
      {"Shift", Down(VK_SHIFT, 0, Shift)},
      {"Ctrl", Down(VK_CONTROL, 0, Ctrl)},
      {"Alt", Down(VK_MENU, 0, Alt)},
      {"Caps Lock", Down(VK_CAPITAL, 0, CAPSLOCK_ON)},
      {"Num Lock", Down(VK_NUMLOCK, 0, NUMLOCK_ON)},
      {"Scroll Lock", Down(VK_SCROLL)},
      {"Ctrl-Break (the console's break event)", Down(VK_CANCEL, 0, Ctrl)},
      {"a numpad digit with Alt", Down(VK_NUMPAD1, 0, Alt | NUMLOCK_ON)},
      {"a numpad digit with Alt, Num Lock off", Down(VK_END, 0, Alt)},
  };
  for (const Case& c : cases) EXPECT_TRUE(KeysOf(c.event).empty()) << c.what;
}

// Alt held while 1, 3, 0 are typed means code 130, which is 0x82, e acute in code page 437. The
// first seven events give nothing; the eighth, Alt going up, carries the finished character. It is
// the exception to the rule that a key going up gives no key.
TEST(ConsoleKeys, AnAltNumpadCompositionEndsInItsCharacterWhenAltGoesUp) {
  std::vector<Key> keys;
  for (const ConsoleKeyEvent& event : {
           Down(VK_MENU, 0, Alt),
           Down(VK_NUMPAD1, 0, Alt),
           ConsoleKeyEvent{false, 1, VK_NUMPAD1, 0, Alt},
           Down(VK_NUMPAD3, 0, Alt),
           ConsoleKeyEvent{false, 1, VK_NUMPAD3, 0, Alt},
           Down(VK_NUMPAD0, 0, Alt),
           ConsoleKeyEvent{false, 1, VK_NUMPAD0, 0, Alt},
           ConsoleKeyEvent{false, 1, VK_MENU, L'\u00E9', 0},
       }) {
    // Gathering the keys of all eight events makes a stray key from any digit show in the
    // comparison.
    for (const Key& key : KeysOf(event)) keys.push_back(key);
  }
  EXPECT_EQ(keys, std::vector<Key>{Key::Char(0x82)});
}

// A held key can arrive as a single event with a count. A count of 0 must be taken as 1, or that
// press would be lost.
TEST(ConsoleKeys, ARepeatCountOfNIsNKeys) {
  ConsoleKeyEvent event = Down('A', L'a');
  event.repeat = 3;
  EXPECT_EQ(KeysOf(event), std::vector<Key>(3, Key::Char('a')));
  event.repeat = 0;  // some consoles send 0 for a single press
  EXPECT_EQ(KeysOf(event), std::vector<Key>{Key::Char('a')});
}

}  // namespace
