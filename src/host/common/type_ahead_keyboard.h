// The keyboard as every host has it: the keys decoded and not taken yet
// are the type-ahead, kept in a fixed ring (key_queue.h), so that nothing
// is allocated on the way from the system to a key. The prompts take their
// keys from it, and the keyboard device its characters, so keys typed
// ahead of either are not lost to the other. When an interrupt ends a wait,
// and what emptying the type-ahead drops, is decided here; a host only
// waits for its system's input and decodes it into the ring.
#pragma once

#include <cstddef>
#include <optional>

#include "host/common/key_queue.h"
#include "host/common/typed_characters.h"
#include "host/keyboard.h"

class TypeAheadKeyboard : public Keyboard, public TypedCharacters {
 public:
  bool KeyWaiting() final;
  // An interrupt ends the wait while interrupts are accepted; at any other
  // time it has no effect. Keys cut short by the end of input come before
  // the end.
  KeyWait ReadKey() final;
  void EmptyTypeAhead() final;
  void AcceptInterrupts(bool on) final;
  // An interrupt does not end this wait: the device knows no break. The end
  // of input is a read of 0; nullopt when there is no console input. A
  // request for 0 characters reads nothing and only asks whether there is
  // console input.
  std::optional<std::size_t> ReadCharacters(char* data,
                                            std::size_t count) final;

 protected:
  // How a host's wait for input ended.
  enum class Wake {
    Input,      // input came, or time passed: the keys it gave are queued
    Interrupt,  // an interrupt sent to the process (taken by the wait)
    Ended,      // no input can come any more; the keys cut short are queued
    NoInput,    // there is no console input at all
  };

  // The ring a host decodes its input into.
  KeyQueue& TypeAhead() { return keys_; }

 private:
  // The host's part. The look and the wait are asked for only while the
  // type-ahead is empty, and add no more keys than there are free entries;
  // what does not fit stays in the system, in order.
  //
  // Decodes what its system holds now, without waiting.
  virtual void TakeWaiting() = 0;
  // Waits for input and decodes it. A resize, or a continue after a stop,
  // redraws the screen inside the wait, which then ends as Input.
  virtual Wake WaitForInput() = 0;
  // Drops what its system holds typed ahead, and any key half decoded.
  virtual void DiscardInput() = 0;
  // Drops an interrupt noted before.
  virtual void DropInterrupt() = 0;
  // Whether there is console input for the keyboard device; makes it ready
  // to be read.
  virtual bool ReadyForDevice() = 0;

  // The characters among the keys queued, up to `count`, taken with the
  // special keys between them (which give none).
  std::size_t TakeCharacters(char* data, std::size_t count);

  KeyQueue keys_;
  bool acceptInterrupts_ = false;  // a line is being typed
};
