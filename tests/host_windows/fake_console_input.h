// A fake of the console's input events: what the console holds, what each
// wait finds, the Ctrl-Break key and an interrupt noted. Nothing is
// allocated while the keyboard waits and takes events (the vectors keep
// their room), so that the keyboard's own memory shows.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "host/windows/console_input.h"

class FakeConsoleInput : public ConsoleInput {
 public:
  FakeConsoleInput() { waiting.reserve(64); }

  bool present = true;                // there is a console
  std::vector<ConsoleEvent> waiting;  // events the console holds now
  bool breakTyped = false;            // the Ctrl-Break key, not looked at yet
  bool interruptNoted = false;        // an interrupt from outside
  // What each wait finds when nothing is waiting; Gone when none is left.
  std::deque<Wake> wakes;
  // Events that arrive with each Input wake.
  std::deque<std::vector<ConsoleEvent>> arrivals;
  int interruptsDropped = 0;
  int discards = 0;

  bool Present() const override { return present; }
  Wake Wait(int) override {
    if (!present) return Wake::Gone;
    if (!waiting.empty()) return Wake::Input;
    if (std::exchange(interruptNoted, false)) return Wake::Interrupt;
    if (wakes.empty()) return Wake::Gone;
    Wake wake = wakes.front();
    wakes.pop_front();
    if (wake == Wake::Input && !arrivals.empty()) {
      waiting.assign(arrivals.front().begin(), arrivals.front().end());
      arrivals.pop_front();
    }
    return wake;
  }
  std::size_t TakeWaiting(ConsoleEvent* events, std::size_t most) override {
    std::size_t taken = std::min(most, waiting.size());
    std::copy_n(waiting.begin(), taken, events);
    waiting.erase(waiting.begin(), waiting.begin() + taken);
    return taken;
  }
  void Discard() override {
    waiting.clear();
    ++discards;
  }
  bool TakeBreak() override { return std::exchange(breakTyped, false); }
  void DropInterrupt() override {
    interruptNoted = false;
    ++interruptsDropped;
  }
};
