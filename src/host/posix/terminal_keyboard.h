// Keys typed at the controlling terminal (in raw mode: every byte as typed),
// decoded to PC keys. The decoded keys not taken yet are the type-ahead; the
// keyboard device reads its characters from the same.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "host/common/typed_characters.h"
#include "host/keyboard.h"
#include "host/posix/key_decoder.h"
#include "host/posix/terminal.h"

class TerminalKeyboard : public Keyboard, public TypedCharacters {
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
  // An interrupt does not end this wait: the device knows no break. The end
  // of the terminal (a hang-up) is the end of input, a read of 0. nullopt
  // without a terminal; a read of none asks only that.
  std::optional<std::size_t> ReadCharacters(char* data,
                                            std::size_t count) override;

 private:
  enum class Arrival { Bytes, Nothing, Interrupt, Signal, Closed };
  // Waits up to `timeoutMs` (-1: without limit) for bytes and feeds what
  // came to the decoder.
  Arrival Receive(int timeoutMs);
  int SinceLastByteMs() const;
  // How many of `bytes` were typed before the terminal was taken; the line
  // feeds among them that were Enter become CR.
  std::size_t TypedAheadAmong(unsigned char* bytes, std::size_t count);
  void Redraw();  // after a continue or a resize cut a wait short
  std::size_t TakeCharacters(char* data, std::size_t count);

  Terminal& terminal_;
  std::function<void()> redrawScreen_;
  KeyDecoder decoder_;
  bool acceptInterrupts_ = false;  // a line is being typed
  bool typeAheadCounted_ = false;
  std::size_t typedAheadLeft_ = 0;       // bytes from before the start
  std::size_t enterAsLineFeedLeft_ = 0;  // of them, through ICRNL
  bool escTypedAhead_ = false;  // the last byte fed: an Esc from before
  std::chrono::steady_clock::time_point lastByte_ =
      std::chrono::steady_clock::now();
};
