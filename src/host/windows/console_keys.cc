#include "host/windows/console_keys.h"

#include <windows.h>

#include <array>

#include "host/windows/windows_text.h"

namespace {

// What a key gives under one modifier: the character the event carries
// (Typed), a fixed character, or a special key.
struct KeyAction {
  enum Kind { Typed, Fixed, Special } kind = Typed;
  unsigned char code = 0;
  SpecialKey special = SpecialKey::None;
};

constexpr KeyAction Typed{};
constexpr KeyAction Fixed(unsigned char code) {
  return KeyAction{KeyAction::Fixed, code, SpecialKey::None};
}
constexpr KeyAction As(SpecialKey key) {
  return KeyAction{KeyAction::Special, 0, key};
}
constexpr KeyAction Beeps = As(SpecialKey::Unknown);
constexpr KeyAction AltKey = As(SpecialKey::Alt);

struct KeyRow {
  KeyAction plain, shift, ctrl, alt;
};

struct NamedRow {
  std::uint16_t virtualKey;
  KeyRow row;
};

// The keys that are not plain characters, by virtual key; every other key
// types its character, and with Alt (but not Ctrl) is the Alt special key.
// Shift leaves the gray keys as they are; Shift, Ctrl or Alt with a
// function key is a key of its own, which the line editor beeps at.
// clang-format off
constexpr NamedRow NamedRows[] = {
  //            plain                      shift                     ctrl                       alt
  {VK_HOME,   {As(SpecialKey::Home),     As(SpecialKey::Home),     As(SpecialKey::CtrlHome),  Beeps}},
  {VK_END,    {As(SpecialKey::End),      As(SpecialKey::End),      As(SpecialKey::CtrlEnd),   Beeps}},
  {VK_LEFT,   {As(SpecialKey::Left),     As(SpecialKey::Left),     As(SpecialKey::CtrlLeft),  Beeps}},
  {VK_RIGHT,  {As(SpecialKey::Right),    As(SpecialKey::Right),    As(SpecialKey::CtrlRight), Beeps}},
  {VK_UP,     {As(SpecialKey::Up),       As(SpecialKey::Up),       Beeps,                     Beeps}},
  {VK_DOWN,   {As(SpecialKey::Down),     As(SpecialKey::Down),     Beeps,                     Beeps}},
  {VK_PRIOR,  {As(SpecialKey::PageUp),   As(SpecialKey::PageUp),   Beeps,                     Beeps}},
  {VK_NEXT,   {As(SpecialKey::PageDown), As(SpecialKey::PageDown), As(SpecialKey::CtrlPgDn),  Beeps}},
  {VK_INSERT, {As(SpecialKey::Insert),   As(SpecialKey::Insert),   Beeps,                     Beeps}},
  {VK_DELETE, {As(SpecialKey::Delete),   As(SpecialKey::Delete),   Beeps,                     Beeps}},
  {VK_F1,     {As(SpecialKey::F1),       Beeps,                    Beeps,                     Beeps}},
  {VK_F2,     {As(SpecialKey::F2),       Beeps,                    Beeps,                     Beeps}},
  {VK_F3,     {As(SpecialKey::F3),       Beeps,                    Beeps,                     Beeps}},
  {VK_F4,     {As(SpecialKey::F4),       Beeps,                    Beeps,                     Beeps}},
  {VK_F5,     {As(SpecialKey::F5),       Beeps,                    Beeps,                     Beeps}},
  {VK_F6,     {As(SpecialKey::F6),       Beeps,                    Beeps,                     Beeps}},
  {VK_F7,     {As(SpecialKey::F7),       Beeps,                    Beeps,                     Beeps}},
  {VK_F8,     {As(SpecialKey::F8),       Beeps,                    Beeps,                     Beeps}},
  {VK_F9,     {As(SpecialKey::F9),       Beeps,                    Beeps,                     Beeps}},
  {VK_F10,    {As(SpecialKey::F10),      Beeps,                    Beeps,                     Beeps}},
  {VK_F11,    {As(SpecialKey::F11),      Beeps,                    Beeps,                     Beeps}},
  {VK_F12,    {As(SpecialKey::F12),      Beeps,                    Beeps,                     Beeps}},
  // Shift-Tab and Ctrl-Tab are special keys on the PC.
  {VK_TAB,    {Typed,                    Beeps,                    Beeps,                     Beeps}},
  // Some consoles give Esc no character.
  {VK_ESCAPE, {Fixed(27),                Fixed(27),                Fixed(27),                 Beeps}},
};
// clang-format on

constexpr KeyRow CharacterRow{Typed, Typed, Typed, AltKey};

// The table indexed by virtual key.
constexpr std::array<KeyRow, 256> KeyTable = [] {
  std::array<KeyRow, 256> table{};
  for (KeyRow& row : table) row = CharacterRow;
  for (const NamedRow& named : NamedRows) table[named.virtualKey] = named.row;
  return table;
}();

bool IsModifierOrLock(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// A numpad digit (Num Lock on or off) typed while Alt is held: a step of
// an Alt+numpad composition, which ends in a character when Alt goes up.
bool IsCompositionDigit(const ConsoleKeyEvent& event) {
  if (event.virtualKey >= VK_NUMPAD0 && event.virtualKey <= VK_NUMPAD9) {
    return true;
  }
  if (event.controls & ENHANCED_KEY) return false;  // the gray keys
  switch (event.virtualKey) {
    case VK_INSERT:
    case VK_END:
    case VK_DOWN:
    case VK_NEXT:
    case VK_LEFT:
    case VK_CLEAR:
    case VK_RIGHT:
    case VK_HOME:
    case VK_UP:
    case VK_PRIOR:
      return true;
    default:
      return false;
  }
}

Key CharacterKey(wchar_t character) {
  if (character == 0) return Key::Special(SpecialKey::Unknown);
  std::optional<unsigned char> code = WideCharToCp437(character);
  return code ? Key::Char(*code) : Key::Special(SpecialKey::Unknown);
}

Key Apply(const KeyAction& action, wchar_t character) {
  switch (action.kind) {
    case KeyAction::Typed:
      return CharacterKey(character);
    case KeyAction::Fixed:
      return Key::Char(action.code);
    case KeyAction::Special:
      return Key::Special(action.special);
  }
  return Key::Special(SpecialKey::Unknown);
}

}  // namespace

EventKeys KeysOfEvent(const ConsoleKeyEvent& event) {
  bool alt = (event.controls & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  bool ctrl = (event.controls & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  bool shift = (event.controls & SHIFT_PRESSED) != 0;
  Key key;
  if (!event.down) {
    // Letting Alt go ends an Alt+numpad composition with its character.
    if (event.virtualKey != VK_MENU || event.character == 0) return EventKeys{};
    key = CharacterKey(event.character);
  } else if (IsModifierOrLock(event.virtualKey)) {
    return EventKeys{};
  } else if (event.virtualKey == VK_CANCEL) {
    return EventKeys{};  // Ctrl-Break comes as the console's break event
  } else if (alt && !ctrl && IsCompositionDigit(event)) {
    return EventKeys{};
  } else {
    const KeyRow& row = KeyTable[event.virtualKey & 0xFF];
    if (alt && ctrl && event.character != 0) {
      key = CharacterKey(event.character);  // AltGr
    } else if (alt) {
      key = Apply(row.alt, event.character);
    } else if (ctrl) {
      key = Apply(row.ctrl, event.character);
    } else if (shift) {
      key = Apply(row.shift, event.character);
    } else {
      key = Apply(row.plain, event.character);
    }
  }
  return EventKeys{key, event.repeat == 0 ? 1u : event.repeat};
}
