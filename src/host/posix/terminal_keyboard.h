// Keys typed at the controlling terminal (in raw mode: every byte as typed),
// decoded to PC keys into the type-ahead (type_ahead_keyboard.h). An
// interrupt is SIGINT, noted by its handler. The end of the terminal (a
// hang-up) is the end of input; without a terminal there is no console
// input.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <utility>

#include "host/common/type_ahead_keyboard.h"
#include "host/posix/key_decoder.h"
#include "host/posix/terminal.h"

class TerminalKeyboard : public TypeAheadKeyboard {
 public:
  // `redrawScreen` draws the screen anew when a signal (a continue after a
  // stop, a resize) cut a wait short.
  explicit TerminalKeyboard(Terminal& terminal,
                            std::function<void()> redrawScreen = {})
      : terminal_(terminal),
        redrawScreen_(std::move(redrawScreen)),
        decoder_(TypeAhead()) {}

 private:
  void TakeWaiting() override;
  Wake WaitForInput() override;
  void DiscardInput() override;
  void DropInterrupt() override;
  // A run that leaves the terminal alone (in the background with both
  // standard streams redirected) takes it only when the device is opened.
  bool ReadyForDevice() override;

  enum class Arrival { Bytes, Nothing, Interrupt, Signal, Closed };
  // Waits up to `timeoutMs` (-1: without limit) for bytes and feeds what
  // came to the decoder.
  Arrival Receive(int timeoutMs);
  int SinceLastByteMs() const;
  // How many of `bytes` were typed before the terminal was taken; the line
  // feeds among them that were Enter become CR.
  std::size_t TypedAheadAmong(unsigned char* bytes, std::size_t count);
  void Redraw();  // after a continue or a resize cut a wait short

  Terminal& terminal_;
  std::function<void()> redrawScreen_;
  KeyDecoder decoder_;
  bool typeAheadCounted_ = false;
  std::size_t typedAheadLeft_ = 0;       // bytes from before the start
  std::size_t enterAsLineFeedLeft_ = 0;  // of them, through ICRNL
  bool escTypedAhead_ = false;  // the last byte fed: an Esc from before
  std::chrono::steady_clock::time_point lastByte_ =
      std::chrono::steady_clock::now();
};
