// Keys typed at the controlling terminal.
#pragma once

#include "host/keyboard.h"
#include "host/terminal.h"

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(Terminal& terminal) : terminal_(terminal) {}
  bool KeyWaiting() override;
  Key ReadKey() override;
  void EmptyTypeAhead() override;

 private:
  // Held by reference, so the terminal must outlive this keyboard; each call asks anew whether it
  // is present.
  Terminal& terminal_;
};
