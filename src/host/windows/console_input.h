// The console's input events behind a seam, so that the keyboard is tested
// with a fake of the events.
#pragma once

#include <cstddef>

#include "host/windows/console_keys.h"

struct ConsoleEvent {
  enum class Kind { Key, Resize, Other };
  Kind kind = Kind::Other;
  ConsoleKeyEvent key;
};

class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  enum class Wake { Input, Break, Interrupt, Timeout, Gone };
  // Whether there is console input at all.
  virtual bool Present() const = 0;
  // Waits (-1: without limit) until input events wait, the Ctrl-Break key
  // is typed (BreakEvent, which the wake takes) or an interrupt is noted
  // (InterruptEvent); Gone when there is no console input.
  virtual Wake Wait(int timeoutMs) = 0;
  // Takes up to `most` of the events waiting now into `events`, in order,
  // and gives how many; none without waiting.
  virtual std::size_t TakeWaiting(ConsoleEvent* events, std::size_t most) = 0;
  // Drops the events waiting.
  virtual void Discard() = 0;
  // Whether the Ctrl-Break key was typed since the last look; takes it.
  virtual bool TakeBreak() = 0;
  // Drops an interrupt noted before.
  virtual void DropInterrupt() = 0;
};

// CONIN$, opened whatever the standard handles are.
class SystemConsoleInput : public ConsoleInput {
 public:
  SystemConsoleInput();
  ~SystemConsoleInput() override;
  SystemConsoleInput(const SystemConsoleInput&) = delete;
  SystemConsoleInput& operator=(const SystemConsoleInput&) = delete;
  bool Present() const override { return input_ != nullptr; }
  void* Handle() const { return input_; }  // the console's HANDLE

  Wake Wait(int timeoutMs) override;
  std::size_t TakeWaiting(ConsoleEvent* events, std::size_t most) override;
  void Discard() override;
  bool TakeBreak() override;
  void DropInterrupt() override;

 private:
  void* input_ = nullptr;
};
