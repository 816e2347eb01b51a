// The console's input events behind a seam, so that the keyboard is tested
// with a fake of the events.
#pragma once

#include <vector>

#include "host/windows/console_keys.h"

struct ConsoleEvent {
  enum class Kind { Key, Resize, Other };
  Kind kind = Kind::Other;
  ConsoleKeyEvent key;
};

class ConsoleInput {
 public:
  virtual ~ConsoleInput() = default;
  enum class Wake { Input, Interrupt, Timeout, Gone };
  // Waits (-1: without limit) until input events wait or an interrupt is
  // noted (InterruptEvent); Gone when there is no console input.
  virtual Wake Wait(int timeoutMs) = 0;
  // The events waiting now, taken; none without waiting.
  virtual std::vector<ConsoleEvent> TakeWaiting() = 0;
  // Drops the events waiting.
  virtual void Discard() = 0;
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
  bool Present() const { return input_ != nullptr; }
  void* Handle() const { return input_; }  // the console's HANDLE

  Wake Wait(int timeoutMs) override;
  std::vector<ConsoleEvent> TakeWaiting() override;
  void Discard() override;
  void DropInterrupt() override;

 private:
  void* input_ = nullptr;
};
