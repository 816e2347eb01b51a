// The PC keys that one console key event stands for.
#pragma once

#include <cstdint>

#include "base/key.h"

// A KEY_EVENT_RECORD's fields, as the console delivers them.
struct ConsoleKeyEvent {
  bool down = true;
  std::uint16_t repeat = 1;
  std::uint16_t virtualKey = 0;
  wchar_t character = 0;       // UTF-16; 0 when the key types none
  std::uint32_t controls = 0;  // the dwControlKeyState flags
};

// The key an event stands for, `count` times in a row (0: no key).
struct EventKeys {
  Key key;
  std::uint32_t count = 0;
  bool operator==(const EventKeys&) const = default;
};

// No key for a key-up (except the character an Alt+numpad composition
// delivers when Alt is let go), for Shift, Ctrl, Alt and the lock keys;
// otherwise the key, `repeat` times.
EventKeys KeysOfEvent(const ConsoleKeyEvent& event);
