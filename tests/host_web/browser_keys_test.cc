// The page's keys: each name the browser gives, with its modifiers, as the
// PC key the line editor receives.
#include "host/web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int Shift = ShiftHeld, Ctrl = CtrlHeld, Alt = AltHeld;

Key Char(unsigned char c) { return Key::Char(c); }
Key As(SpecialKey key) { return Key::Special(key); }
const Key Beeps = As(SpecialKey::Unknown);

TEST(BrowserKeys, EveryKeyOfTheLineEditor) {
  struct Case {
    std::string name;
    int modifiers;
    Key key;
  } cases[] = {
      {"a", 0, Char('a')},
      {"A", Shift, Char('A')},
      {" ", 0, Char(' ')},
      {"~", Shift, Char('~')},
      {"é", 0, Char(0x82)},
      {"ß", 0, Char(0xE1)},
      {"€", 0, Beeps},  // not in the PC character set
      {"Enter", 0, Char(13)},
      {"Enter", Ctrl, Char(10)},
      {"Tab", 0, Char(9)},
      {"Tab", Shift, Beeps},
      {"Backspace", 0, Char(8)},
      {"Escape", 0, Char(27)},
      {"Home", 0, As(SpecialKey::Home)},
      {"End", Shift, As(SpecialKey::End)},
      {"ArrowLeft", 0, As(SpecialKey::Left)},
      {"ArrowRight", 0, As(SpecialKey::Right)},
      {"ArrowLeft", Ctrl, As(SpecialKey::CtrlLeft)},
      {"ArrowRight", Ctrl, As(SpecialKey::CtrlRight)},
      {"Home", Ctrl, As(SpecialKey::CtrlHome)},
      {"End", Ctrl, As(SpecialKey::CtrlEnd)},
      {"PageDown", Ctrl, As(SpecialKey::CtrlPgDn)},
      {"ArrowUp", 0, As(SpecialKey::Up)},
      {"ArrowDown", 0, As(SpecialKey::Down)},
      {"PageUp", 0, As(SpecialKey::PageUp)},
      {"PageDown", 0, As(SpecialKey::PageDown)},
      {"Insert", 0, As(SpecialKey::Insert)},
      {"Delete", 0, As(SpecialKey::Delete)},
      {"F1", 0, As(SpecialKey::F1)},
      {"F12", 0, As(SpecialKey::F12)},
      {"F3", Shift, Beeps},
      {"ArrowUp", Ctrl, Beeps},
      // Ctrl with a letter is its control code: Ctrl-C breaks, Ctrl-T
      // toggles the labels, Ctrl-N is End.
      {"c", Ctrl, Char(3)},
      {"C", Ctrl | Shift, Char(3)},
      {"t", Ctrl, Char(20)},
      {"n", Ctrl, Char(14)},
      {"w", Ctrl, Char(23)},
      {"@", Ctrl | Shift, Char(0)},
      {"\\", Ctrl, Char(28)},
      {"]", Ctrl, Char(29)},
      {"[", Ctrl, Char(27)},
      {"1", Ctrl, Beeps},
      // Ctrl-Break, which the PC reads as Ctrl-C.
      {"Cancel", Ctrl, Char(3)},
      // Alt with a character key is the Alt key, which beeps; Ctrl and Alt
      // together is AltGr, which types what it composed.
      {"x", Alt, As(SpecialKey::Alt)},
      {"é", Alt | Shift, As(SpecialKey::Alt)},
      {"Home", Alt, Beeps},
      {"@", Ctrl | Alt, Char('@')},
      {"ContextMenu", 0, Beeps},
      {"PrintScreen", 0, Beeps},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyOfBrowserKey(c.name, c.modifiers), std::optional<Key>(c.key))
        << c.name << " with modifiers " << c.modifiers;
  }
}

TEST(BrowserKeys, ModifiersLocksDeadKeysAndTheSystemsKeysAreNone) {
  for (const char* name : {"Shift", "Control", "Alt", "AltGraph", "Meta",
                           "CapsLock", "NumLock", "Dead", "Process",
                           "Unidentified"}) {
    EXPECT_EQ(KeyOfBrowserKey(name, 0), std::nullopt) << name;
  }
  EXPECT_EQ(KeyOfBrowserKey("c", MetaHeld), std::nullopt);
  EXPECT_EQ(KeyOfBrowserKey("Enter", MetaHeld | ShiftHeld), std::nullopt);
}

}  // namespace
