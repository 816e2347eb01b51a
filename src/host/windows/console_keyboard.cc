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
  if (keys_.FreeEntries() > 0 && input_.TakeBreak()) keys_.Push(CtrlBreak);
}

// Takes no more events than there are free entries (each event gives at
// most one); the rest wait in the console, in order.
void ConsoleKeyboard::TakeEvents() {
  TakeBreak();
  bool resized = false;
  ConsoleEvent events[EventsPerTake];
  while (keys_.FreeEntries() > 0) {
    const std::size_t most = std::min(keys_.FreeEntries(), EventsPerTake);
    const std::size_t taken = input_.TakeWaiting(events, most);
    for (std::size_t i = 0; i < taken; ++i) {
      const ConsoleEvent& event = events[i];
      if (event.kind == ConsoleEvent::Kind::Resize) resized = true;
      if (event.kind != ConsoleEvent::Kind::Key) continue;
      const EventKeys keys = KeysOfEvent(event.key);
      keys_.Push(keys.key, keys.count);
    }
    if (taken < most) break;
  }
  if (resized && redrawScreen_) redrawScreen_();
}

bool ConsoleKeyboard::KeyWaiting() {
  if (keys_.Empty()) TakeEvents();
  return !keys_.Empty();
}

KeyWait ConsoleKeyboard::ReadKey() {
  for (;;) {
    if (!keys_.Empty()) return KeyWait{KeyWaitEnd::Key, keys_.Pop()};
    switch (input_.Wait(-1)) {
      case ConsoleInput::Wake::Input:
        TakeEvents();
        break;
      case ConsoleInput::Wake::Break:
        keys_.Push(CtrlBreak);
        break;
      case ConsoleInput::Wake::Interrupt:
        if (acceptInterrupts_) return KeyWait{KeyWaitEnd::Interrupt, Key{}};
        break;  // outside a prompt's line an interrupt does nothing
      case ConsoleInput::Wake::Timeout:
        break;
      case ConsoleInput::Wake::Gone:
        return KeyWait{KeyWaitEnd::InputEnded, Key{}};
    }
  }
}

// A read of none asks only whether there is console input, as on every
// host: the keyboard device is unavailable without.
std::optional<std::size_t> ConsoleKeyboard::ReadCharacters(char* data,
                                                           std::size_t count) {
  if (!input_.Present()) return std::nullopt;
  std::size_t got = 0;
  for (;;) {
    while (got < count && !keys_.Empty()) {
      const Key key = keys_.Pop();
      if (key.IsChar()) data[got++] = static_cast<char>(key.code);
    }
    if (got > 0 || count == 0) return got;
    switch (input_.Wait(-1)) {
      case ConsoleInput::Wake::Input:
        TakeEvents();
        break;
      case ConsoleInput::Wake::Break:
        keys_.Push(CtrlBreak);
        break;
      case ConsoleInput::Wake::Interrupt:
      case ConsoleInput::Wake::Timeout:
        break;
      case ConsoleInput::Wake::Gone:
        return std::nullopt;
    }
  }
}

// A Ctrl-Break typed ahead goes with the other keys.
void ConsoleKeyboard::EmptyTypeAhead() {
  keys_.Clear();
  input_.Discard();
  input_.TakeBreak();
}

void ConsoleKeyboard::AcceptInterrupts(bool on) {
  // Only the change from off to on drops an old interrupt; a repeated on keeps one noted since.
  if (on && !acceptInterrupts_) input_.DropInterrupt();
  acceptInterrupts_ = on;
}
