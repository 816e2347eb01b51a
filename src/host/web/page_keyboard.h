// Keys typed in the page, decoded to PC keys (browser_keys.h) into the
// type-ahead (type_ahead_keyboard.h). The page queues the key events of the
// screen; a wait gives the browser its turn until one comes. An interrupt
// is the page's Break, sent from outside the screen; the end of input is
// the page's end of the run.
#pragma once

#include "host/common/type_ahead_keyboard.h"

class PageKeyboard : public TypeAheadKeyboard {
 private:
  void TakeWaiting() override;
  Wake WaitForInput() override;
  void DiscardInput() override;
  void DropInterrupt() override;
  bool ReadyForDevice() override;
};
