// Keys typed at the controlling terminal (in raw mode: every byte as typed),
// decoded to PC keys. The decoded keys not taken yet are the type-ahead.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>

#include "host/keyboard.h"
#include "host/posix/key_decoder.h"
#include "host/posix/terminal.h"

class TerminalKeyboard : public Keyboard {
 public:
  // `redrawScreen` draws the screen anew when a signal (a continue after a
  // stop, a resize) cut a wait short.
  explicit TerminalKeyboard(Terminal& terminal,
                            std::function<void()> redrawScreen = {})
      : terminal_(terminal), redrawScreen_(std::move(redrawScreen)) {}
  bool KeyWaiting() override;
  // An interrupt (SIGINT, noted by its handler) ends the wait while
  // interrupts are accepted; at any other time it has no effect.
  KeyWait ReadKey() override;
  void EmptyTypeAhead() override;
  void AcceptInterrupts(bool on) override;

 private:
  enum class Arrival { Bytes, Nothing, Interrupt, Signal, Closed };
  // Waits up to `timeoutMs` (-1: without limit) for bytes and feeds what
  // came to the decoder.
  Arrival Receive(int timeoutMs);
  int SinceLastByteMs() const;
  void TranslateTypeAhead(unsigned char* bytes, std::size_t count);

  Terminal& terminal_;
  std::function<void()> redrawScreen_;
  KeyDecoder decoder_;
  bool acceptInterrupts_ = false;  // a line is being typed
  bool typeAheadCounted_ = false;
  std::size_t enterAsLineFeedLeft_ = 0;  // bytes from before the start
  std::chrono::steady_clock::time_point lastByte_ =
      std::chrono::steady_clock::now();
};
