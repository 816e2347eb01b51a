// A key of the PC keyboard, as the line editor receives it.
#pragma once

enum class SpecialKey {
  None,  // the key is a character
  Home,
  End,
  Left,
  Right,
  Up,
  Down,
  PageUp,
  PageDown,
  Insert,
  Delete,
  CtrlLeft,
  CtrlRight,
  CtrlHome,
  CtrlEnd,
  CtrlPgDn,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Alt,      // Alt with a character key
  Unknown,  // any other special key
};

struct Key {
  SpecialKey special = SpecialKey::None;
  unsigned char code = 0;  // the character code when special == None

  static Key Char(unsigned char c) { return Key{SpecialKey::None, c}; }
  static Key Special(SpecialKey k) { return Key{k, 0}; }
  bool IsChar() const { return special == SpecialKey::None; }
  bool operator==(const Key&) const = default;
};
