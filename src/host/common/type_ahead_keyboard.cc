/*
 * Serves the prompts and the keyboard device from one ring of decoded keys, asking the host for
 * more only once that ring is empty.
 */
#include "host/common/type_ahead_keyboard.h"

bool TypeAheadKeyboard::KeyWaiting() {
  if (keys_.Empty()) TakeWaiting();
  return !keys_.Empty();
}

KeyWait TypeAheadKeyboard::ReadKey() {
  for (;;) {
    if (!keys_.Empty()) return KeyWait{KeyWaitEnd::Key, keys_.Pop()};
    switch (WaitForInput()) {
      case Wake::Input:
        // The wait may have queued nothing, as after a resize, so the loop looks again.
        break;
      case Wake::Interrupt:
        if (acceptInterrupts_) return KeyWait{KeyWaitEnd::Interrupt, Key{}};
        break;  // outside a prompt's line an interrupt does nothing
      case Wake::Ended:
      case Wake::NoInput:
        if (keys_.Empty()) return KeyWait{KeyWaitEnd::InputEnded, Key{}};
        break;
    }
  }
}

std::size_t TypeAheadKeyboard::TakeCharacters(char* data, std::size_t count) {
  std::size_t got = 0;
  while (got < count && !keys_.Empty()) {
    const Key key = keys_.Pop();
    if (key.IsChar()) data[got++] = static_cast<char>(key.code);
  }
  return got;
}

std::optional<std::size_t> TypeAheadKeyboard::ReadCharacters(
    char* data, std::size_t count) {
  if (!ReadyForDevice()) return std::nullopt;
  for (;;) {
    const std::size_t got = TakeCharacters(data, count);
    // With `count` above 0, getting 0 means the ring is drained; returning it here would read as
    // the end of input.
    if (got > 0 || count == 0) return got;
    switch (WaitForInput()) {
      case Wake::Input:
      case Wake::Interrupt:
        break;
      case Wake::Ended:
        return TakeCharacters(data, count);
      case Wake::NoInput:
        return std::nullopt;
    }
  }
}

void TypeAheadKeyboard::EmptyTypeAhead() {
  keys_.Clear();
  DiscardInput();
}

void TypeAheadKeyboard::AcceptInterrupts(bool on) {
  // Only the change from off to on drops one; a repeated `on` keeps an interrupt that came during
  // the line.
  if (on && !acceptInterrupts_) DropInterrupt();  // before the line: dropped
  acceptInterrupts_ = on;
}
