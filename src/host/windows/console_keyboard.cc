#include "host/windows/console_keyboard.h"

#include <algorithm>

namespace {

// Events taken from the console in one step, on the stack.
constexpr std::size_t EventsPerTake = 32;

// What the Ctrl-Break key types: the PC puts it in the keyboard's buffer as
// Ctrl-C, so the line editor and the keyboard device read it as that key.
constexpr Key CtrlBreak{SpecialKey::None, 3};

}  // namespace

// The break comes before the events the console holds now: the console
// empties its buffer when Ctrl-Break is pressed, so those came after it.
void ConsoleKeyboard::TakeBreak() {
  KeyQueue& keys = TypeAhead();
  if (keys.FreeEntries() > 0 && input_.TakeBreak()) keys.Push(CtrlBreak);
}

// Takes no more events than there are free entries (each event gives at
// most one); the rest wait in the console, in order.
void ConsoleKeyboard::TakeEvents() {
  TakeBreak();
  KeyQueue& keys = TypeAhead();
  bool resized = false;
  ConsoleEvent events[EventsPerTake];
  while (keys.FreeEntries() > 0) {
    const std::size_t most = std::min(keys.FreeEntries(), EventsPerTake);
    const std::size_t taken = input_.TakeWaiting(events, most);
    for (std::size_t i = 0; i < taken; ++i) {
      const ConsoleEvent& event = events[i];
      if (event.kind == ConsoleEvent::Kind::Resize) resized = true;
      if (event.kind != ConsoleEvent::Kind::Key) continue;
      const EventKeys typed = KeysOfEvent(event.key);
      keys.Push(typed.key, typed.count);
    }
    if (taken < most) break;
  }
  if (resized && redrawScreen_) redrawScreen_();
}

ConsoleKeyboard::Wake ConsoleKeyboard::WaitForInput() {
  switch (input_.Wait(-1)) {
    case ConsoleInput::Wake::Input:
      TakeEvents();
      return Wake::Input;
    case ConsoleInput::Wake::Break:
      TypeAhead().Push(CtrlBreak);
      return Wake::Input;
    case ConsoleInput::Wake::Interrupt:
      return Wake::Interrupt;
    case ConsoleInput::Wake::Timeout:
      return Wake::Input;
    case ConsoleInput::Wake::Gone:
      break;
  }
  return Wake::NoInput;
}

void ConsoleKeyboard::DiscardInput() {
  input_.Discard();
  input_.TakeBreak();
}
