// Keys from the console's input events (see console_keys.h), decoded into
// the type-ahead (type_ahead_keyboard.h), before those the console still
// holds. An interrupt is a Ctrl-C event sent from outside (the Ctrl-C key
// comes as a key). The Ctrl-Break key comes as the console's break event
// and is the key Ctrl-C of the type-ahead, taken in its place at any wait,
// as the Ctrl-C key is (so one typed ahead breaks at the next prompt).
#pragma once

#include <functional>
#include <utility>

#include "host/common/type_ahead_keyboard.h"
#include "host/windows/console_input.h"

class ConsoleKeyboard : public TypeAheadKeyboard {
 public:
  // `redrawScreen` runs when the console's size changed.
  explicit ConsoleKeyboard(ConsoleInput& input,
                           std::function<void()> redrawScreen = {})
      : input_(input), redrawScreen_(std::move(redrawScreen)) {}

 private:
  void TakeWaiting() override { TakeEvents(); }
  Wake WaitForInput() override;
  // A Ctrl-Break typed ahead goes with the other keys.
  void DiscardInput() override;
  void DropInterrupt() override { input_.DropInterrupt(); }
  // Without console input the keyboard device is unavailable, as on every
  // host.
  bool ReadyForDevice() override { return input_.Present(); }

  void TakeEvents();
  void TakeBreak();

  ConsoleInput& input_;
  std::function<void()> redrawScreen_;
};
