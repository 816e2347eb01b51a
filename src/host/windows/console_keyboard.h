// Keys from the console's input events (see console_keys.h). The keys
// decoded and not taken yet are the type-ahead, before those the console
// still holds; the keyboard device reads its characters from the same. The
// Ctrl-Break key comes as the console's break event and is the key Ctrl-C
// of the type-ahead, taken in its place at any wait, as the Ctrl-C key is
// (so one typed ahead breaks at the next prompt). Nothing is allocated on
// the way from the console to a key.
#pragma once

#include <functional>

#include "host/common/key_queue.h"
#include "host/common/typed_characters.h"
#include "host/keyboard.h"
#include "host/windows/console_input.h"

class ConsoleKeyboard : public Keyboard, public TypedCharacters {
 public:
  // `redrawScreen` runs when the console's size changed.
  explicit ConsoleKeyboard(ConsoleInput& input,
                           std::function<void()> redrawScreen = {})
      : input_(input), redrawScreen_(std::move(redrawScreen)) {}
  bool KeyWaiting() override;
  // An interrupt sent from outside (a Ctrl-C event) ends the wait while
  // interrupts are accepted; at any other time it has no effect.
  KeyWait ReadKey() override;
  void EmptyTypeAhead() override;
  void AcceptInterrupts(bool on) override;
  // An interrupt from outside does not end this wait (the device knows no
  // break); the Ctrl-Break key is read as the Ctrl-C it stands for.
  std::optional<std::size_t> ReadCharacters(char* data,
                                            std::size_t count) override;

 private:
  void TakeEvents();
  void TakeBreak();

  ConsoleInput& input_;
  std::function<void()> redrawScreen_;
  KeyQueue keys_;
  bool acceptInterrupts_ = false;
};
