#include "host/web/browser_keys.h"

#include "base/utf8_text.h"
#include "host/common/cp437.h"

namespace {

constexpr Key As(SpecialKey key) { return Key{key, 0}; }
constexpr Key Typed(unsigned char code) { return Key{SpecialKey::None, code}; }
constexpr Key Beeps = As(SpecialKey::Unknown);

// A named key under each modifier. Shift leaves the gray keys as they are;
// Ctrl makes some of them keys of their own; Alt, or Shift, Ctrl or Alt
// with a function key, gives a key the line editor beeps at.
struct NamedKey {
  std::string_view name;
  Key plain, shift, ctrl;
};

// clang-format off
constexpr NamedKey NamedKeys[] = {
  // name          plain                       shift                       ctrl
  {"Home",       As(SpecialKey::Home),     As(SpecialKey::Home),     As(SpecialKey::CtrlHome)},
  {"End",        As(SpecialKey::End),      As(SpecialKey::End),      As(SpecialKey::CtrlEnd)},
  {"ArrowLeft",  As(SpecialKey::Left),     As(SpecialKey::Left),     As(SpecialKey::CtrlLeft)},
  {"ArrowRight", As(SpecialKey::Right),    As(SpecialKey::Right),    As(SpecialKey::CtrlRight)},
  {"ArrowUp",    As(SpecialKey::Up),       As(SpecialKey::Up),       Beeps},
  {"ArrowDown",  As(SpecialKey::Down),     As(SpecialKey::Down),     Beeps},
  {"PageUp",     As(SpecialKey::PageUp),   As(SpecialKey::PageUp),   Beeps},
  {"PageDown",   As(SpecialKey::PageDown), As(SpecialKey::PageDown), As(SpecialKey::CtrlPgDn)},
  {"Insert",     As(SpecialKey::Insert),   As(SpecialKey::Insert),   Beeps},
  {"Delete",     As(SpecialKey::Delete),   As(SpecialKey::Delete),   Beeps},
  {"F1",         As(SpecialKey::F1),       Beeps,                    Beeps},
  {"F2",         As(SpecialKey::F2),       Beeps,                    Beeps},
  {"F3",         As(SpecialKey::F3),       Beeps,                    Beeps},
  {"F4",         As(SpecialKey::F4),       Beeps,                    Beeps},
  {"F5",         As(SpecialKey::F5),       Beeps,                    Beeps},
  {"F6",         As(SpecialKey::F6),       Beeps,                    Beeps},
  {"F7",         As(SpecialKey::F7),       Beeps,                    Beeps},
  {"F8",         As(SpecialKey::F8),       Beeps,                    Beeps},
  {"F9",         As(SpecialKey::F9),       Beeps,                    Beeps},
  {"F10",        As(SpecialKey::F10),      Beeps,                    Beeps},
  {"F11",        As(SpecialKey::F11),      Beeps,                    Beeps},
  {"F12",        As(SpecialKey::F12),      Beeps,                    Beeps},
  // Shift-Tab and Ctrl-Tab are special keys on the PC.
  {"Tab",        Typed(9),             Beeps,                    Beeps},
  {"Enter",      Typed(13),            Typed(13),            Typed(10)},
  {"Backspace",  Typed(8),             Typed(8),             Typed(127)},
  {"Escape",     Typed(27),            Typed(27),            Typed(27)},
  {"Esc",        Typed(27),            Typed(27),            Typed(27)},
  // Ctrl-Break, which the PC reads as Ctrl-C.
  {"Cancel",     Typed(3),             Typed(3),             Typed(3)},
};
// clang-format on

// Names of events that are no key: the modifiers and locks alone, the steps
// of a composition.
constexpr std::string_view NoKeyNames[] = {
    "Shift",    "Control",    "Alt",     "AltGraph", "Meta",
    "OS",       "Super",      "Hyper",   "CapsLock", "NumLock",
    "ScrollLock", "Fn",       "FnLock",  "Dead",     "Compose",
    "Process",  "Unidentified", "Pause",
};

// Ctrl with a character key: the control code of the PC, where it has one.
std::optional<unsigned char> ControlCodeOf(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c - 'A' + 1);
  switch (c) {
    case '@':
    case '2':
      return 0;
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
    case '6':
      return 30;
    case '_':
    case '-':
      return 31;
    default:
      return std::nullopt;
  }
}

std::optional<unsigned char> Cp437Of(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<unsigned char>(c);
  if (c >= 0x80) return UnicodeToCp437High(c);
  return std::nullopt;
}

}  // namespace

std::optional<Key> KeyOfBrowserKey(std::string_view name, int modifiers) {
  if (modifiers & MetaHeld) return std::nullopt;
  for (std::string_view none : NoKeyNames) {
    if (name == none) return std::nullopt;
  }
  const bool shift = modifiers & ShiftHeld;
  const bool ctrl = modifiers & CtrlHeld;
  const bool alt = modifiers & AltHeld;

  const std::optional<Utf8Character> first = FirstUtf8Character(name);
  const bool oneCharacter = first && first->length == name.size();
  if (!oneCharacter) {
    for (const NamedKey& key : NamedKeys) {
      if (key.name != name) continue;
      if (alt) return key.name == "Cancel" ? key.plain : Beeps;
      return ctrl ? key.ctrl : shift ? key.shift : key.plain;
    }
    return Beeps;  // a key the PC does not have
  }

  // A character key. Ctrl and Alt together is AltGr on many layouts: the
  // character it composed is what was typed.
  const char32_t c = first->code;
  if (ctrl && !alt) {
    std::optional<unsigned char> code = ControlCodeOf(c);
    return code ? Key::Char(*code) : Beeps;
  }
  if (alt && !ctrl) return As(SpecialKey::Alt);
  std::optional<unsigned char> code = Cp437Of(c);
  return code ? Key::Char(*code) : Beeps;
}
