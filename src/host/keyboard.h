// The keyboard: keys typed at the terminal, decoded to PC keys.
#pragma once

#include "host/key.h"

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key is waiting (typed ahead), without waiting for one.
  virtual bool KeyWaiting() = 0;
  // Waits for the next key; keys typed ahead come first, in order.
  // SpecialKey::Break stands for an interrupt received while waiting,
  // SpecialKey::EndOfInput for a keyboard that can deliver no more keys, and
  // SpecialKey::Redraw for a wait cut short by another signal (call again).
  virtual Key ReadKey() = 0;
  // Drops every key typed ahead.
  virtual void EmptyTypeAhead() = 0;
  // While on (a line is being typed), an interrupt sent to the process is
  // the Ctrl-Break key; switching on drops one noted before, and while off
  // interrupts have no effect.
  virtual void AcceptInterrupts(bool) {}
};
