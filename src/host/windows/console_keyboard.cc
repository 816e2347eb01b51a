/*
 * Keeps a queue of decoded keys between the console's events and the readers. Each reader takes
 * from the queue first and asks the console for more only when it is empty, so keys come out in
 * the order typed, whichever reader takes them.
 */
#include "host/windows/console_keyboard.h"

void ConsoleKeyboard::TakeEvents() {
  bool resized = false;
  for (const ConsoleEvent& event : input_.TakeWaiting()) {
    if (event.kind == ConsoleEvent::Kind::Resize) resized = true;
    if (event.kind != ConsoleEvent::Kind::Key) continue;
    for (const Key& key : KeysOfEvent(event.key)) keys_.push_back(key);
  }
  // Run after the loop, so several size changes in one batch redraw once, with the batch's keys
  // already queued.
  if (resized && redrawScreen_) redrawScreen_();
}

bool ConsoleKeyboard::KeyWaiting() {
  if (keys_.empty()) TakeEvents();
  return !keys_.empty();
}

KeyWait ConsoleKeyboard::ReadKey() {
  for (;;) {
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return KeyWait{KeyWaitEnd::Key, key};
    }
    switch (input_.Wait(-1)) {
      case ConsoleInput::Wake::Input:
        // The batch may hold no key, only a key-up for example, so the loop checks the queue
        // again.
        TakeEvents();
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

std::optional<std::size_t> ConsoleKeyboard::ReadCharacters(char* data,
                                                           std::size_t count) {
  std::size_t got = 0;
  for (;;) {
    while (got < count && !keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      // Special keys are taken and dropped: F1, a, b with a count of 2 gives "ab".
      if (key.IsChar()) data[got++] = static_cast<char>(key.code);
    }
    if (got > 0 || count == 0) return got;
    switch (input_.Wait(-1)) {
      case ConsoleInput::Wake::Input:
        TakeEvents();
        break;
      case ConsoleInput::Wake::Interrupt:
      case ConsoleInput::Wake::Timeout:
        break;
      case ConsoleInput::Wake::Gone:
        return std::nullopt;
    }
  }
}

void ConsoleKeyboard::EmptyTypeAhead() {
  keys_.clear();
  input_.Discard();
}

void ConsoleKeyboard::AcceptInterrupts(bool on) {
  // Only the change from off to on drops an old interrupt; a repeated on keeps one noted since.
  if (on && !acceptInterrupts_) input_.DropInterrupt();
  acceptInterrupts_ = on;
}
