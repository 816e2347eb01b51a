// The PC key that a key typed in the browser stands for, by the name the
// browser gives it (KeyboardEvent.key) and the modifiers held. Pure, so
// that every key of the table is tested without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "base/key.h"

// The modifier bits of a key event, as the page sends them.
enum PageModifier : int {
  ShiftHeld = 1,
  CtrlHeld = 2,
  AltHeld = 4,
  MetaHeld = 8,  // the Command or Windows key: the system's, never ours
};

// The key, or nullopt for an event that is no key of the PC: a modifier
// or lock key alone, a dead key of a composition, or a key with Meta held.
// Names the browser knows and the PC has not are an unknown special key,
// which the line editor beeps at.
std::optional<Key> KeyOfBrowserKey(std::string_view name, int modifiers);
