// The keyboard: keys typed at the console, as PC keys.
#pragma once

#include "base/key.h"

// How a wait for a key ended.
enum class KeyWaitEnd {
  Key,         // a key was typed: KeyWait::key
  Interrupt,   // an interrupt (Ctrl-Break from outside) while accepted
  InputEnded,  // no key can come any more (the terminal hung up)
};

struct KeyWait {
  KeyWaitEnd end = KeyWaitEnd::Key;
  Key key;
  bool operator==(const KeyWait&) const = default;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key is waiting (typed ahead), without waiting for one.
  virtual bool KeyWaiting() = 0;
  // Waits for the next key; keys typed ahead come first, in order. A resize
  // or a continue after a stop redraws the screen inside the wait, which
  // goes on. Ends with Interrupt only while interrupts are accepted.
  virtual KeyWait ReadKey() = 0;
  // Drops every key typed ahead.
  virtual void EmptyTypeAhead() = 0;
  // While on (a line is being typed), an interrupt sent to the process ends
  // the wait as Interrupt; switching on drops one noted before, and while
  // off interrupts have no effect.
  virtual void AcceptInterrupts(bool on) = 0;
};
