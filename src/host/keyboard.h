// The keyboard: keys typed at the terminal, decoded to PC keys.
#pragma once

#include "host/key.h"

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Whether a key is waiting (typed ahead), without waiting for one.
  virtual bool KeyWaiting() = 0;
  // Waits for the next key.
  virtual Key ReadKey() = 0;
  // Drops every key typed ahead.
  virtual void EmptyTypeAhead() = 0;
};
