// Keys from the console's input events (see console_keys.h). The keys
// decoded and not taken yet are the type-ahead, before those the console
// still holds.
#pragma once

#include <deque>
#include <functional>

#include "host/keyboard.h"
#include "host/windows/console_input.h"

class ConsoleKeyboard : public Keyboard {
 public:
  // `redrawScreen` runs when the console's size changed.
  explicit ConsoleKeyboard(ConsoleInput& input,
                           std::function<void()> redrawScreen = {})
      : input_(input), redrawScreen_(std::move(redrawScreen)) {}
  bool KeyWaiting() override;
  // A Ctrl-C or Ctrl-Break event ends the wait while interrupts are
  // accepted; at any other time it has no effect.
  KeyWait ReadKey() override;
  void EmptyTypeAhead() override;
  void AcceptInterrupts(bool on) override;

 private:
  void TakeEvents();

  ConsoleInput& input_;
  std::function<void()> redrawScreen_;
  std::deque<Key> keys_;
  bool acceptInterrupts_ = false;
};
